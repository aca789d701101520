#pragma once
// Where the world's effects sound in a room: while the listener is inside the zone's box (its
// size, centred on the object and turning with it), effects get the zone's reverb. A zone with
// no size (any side 0) is the whole level's reverb. Where zones overlap, the smallest box holding
// the listener wins, so a cell's zone inside a level's zone takes over on entering the cell.
// Outside every zone there is no reverb.

#include <glm/glm.hpp>

#include "engine/audio/ReverbPreset.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class ReverbZone : public Component {
public:
    static void Describe(FieldList<ReverbZone>& f);

    ReverbPreset Preset() const { return _preset; }
    void SetPreset(ReverbPreset preset) { _preset = preset; }
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size) { _size = size; }

    bool Everywhere() const;
    bool Contains(const glm::vec3& worldPoint) const;
    // The box's volume in world units; infinite for a zone without size.
    float Volume() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    ReverbPreset _preset = ReverbPreset::SmallRoom;
    glm::vec3 _size{0.0f};
};

}  // namespace Engine
