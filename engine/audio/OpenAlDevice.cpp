/*
 * Mixes voices through OpenAL, on the sound device or on a loopback device that produces samples
 * when Render asks. A voice is started in one of two ways: a short or already decoded clip goes
 * whole into an AL buffer cached per clip, while a long one gets a Stream, whose ring of small
 * buffers Feed refills. A streamed voice therefore needs FeedStreams called regularly, which
 * Render does itself. AL calls act on the current context, so methods call MakeCurrent before
 * theirs. A null _context is the silent state, and a zero _reverbSlot means no reverb.
 */
#include "engine/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/level/AssetCache.h"
#include "engine/log/Log.h"

namespace Engine {

namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// OpenAL is right-handed with -z forward; the engine is left-handed with +z forward.
glm::vec3 ToAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// Frames mixed per render call; keeps the scratch buffer small whatever the frame delta.
constexpr int64_t RenderChunk = 4096;

// The EFX presets are macros that expand to brace initialisers, so each is returned from its own
// case instead of being picked by an expression. None would get the generic room here, but
// SetReverb deals with it before calling.
EFXEAXREVERBPROPERTIES PresetProperties(ReverbPreset preset) {
    switch (preset) {
        case ReverbPreset::SmallRoom:
            return EFX_REVERB_PRESET_ROOM;
        case ReverbPreset::StoneCell:
            return EFX_REVERB_PRESET_CASTLE_SMALLROOM;
        case ReverbPreset::BigHall:
            return EFX_REVERB_PRESET_CASTLE_HALL;
        case ReverbPreset::Open:
            return EFX_REVERB_PRESET_PLAIN;
        case ReverbPreset::None:
            break;
    }
    return EFX_REVERB_PRESET_GENERIC;
}

}  // namespace

// The extension's entry points, looked up once the context is current.
struct OpenAlDevice::Efx {
    // These need no null checks where they are used: InitReverb stores the struct in _efx only
    // once every pointer has been found.
    LPALGENEFFECTS genEffects = nullptr;
    LPALDELETEEFFECTS deleteEffects = nullptr;
    LPALEFFECTI effecti = nullptr;
    LPALEFFECTF effectf = nullptr;
    LPALEFFECTFV effectfv = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
};

// A voice playing a clip from its file: a ring of buffers, each refilled with the next piece
// once the mixer has played it.
struct OpenAlDevice::Stream {
    // Keeps its place in the file between feeds, so each piece goes on where the last one ended.
    std::unique_ptr<AudioDecoder> decoder;
    std::string path;
    ALenum format = AL_FORMAT_MONO16;
    // The names of the whole ring, queued or not, so that EndStream can delete them all at once.
    ALuint buffers[StreamPieces] = {};
    ALuint spare[StreamPieces] = {};  // buffers not queued, to be filled
    // The first spareCount entries of spare are valid and are used as a stack; the other buffers
    // are in the voice's queue.
    int spareCount = 0;
    bool loop = false;
    bool ended = false;  // the file's last piece is queued and the voice does not loop
};

// The limit is what the ring holds at once: 4096 * 8 = 32768 frames, about 0.68 s at 48000 Hz. A
// clip of exactly that length is still played whole.
bool OpenAlDevice::Streams(const AudioClip& clip) {
    return !clip.IsDecoded() && clip.Frames() > int64_t(StreamPieceFrames) * StreamPieces;
}

// The requested rate holds for the loopback device; a default device replaces it with the rate it
// really runs at. The members are set only when both device and context exist, so a failure on the
// way leaves nothing half open.
OpenAlDevice::OpenAlDevice(Kind kind, int sampleRate) : _sampleRate(sampleRate) {
    if (kind == Kind::Default) {
        ALCdevice* device = alcOpenDevice(nullptr);
        if (device) {
            ALCcontext* context = alcCreateContext(device, nullptr);
            if (context) {
                _device = device;
                _context = context;
                // Stays 0 if the query fails, which keeps the requested rate.
                ALCint frequency = 0;
                alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
                if (frequency > 0) _sampleRate = frequency;
                // Must follow the assignment of _context, which it reads, and come before
                // InitReverb, whose AL calls need a current context.
                MakeCurrent();
                InitReverb();
                return;
            }
            alcCloseDevice(device);
        }
        Log::Warning("audio: no sound device could be opened; mixing to a loopback device instead");
    }
    OpenLoopback();
}

// Each early return leaves _context null, which turns the other methods into no-ops and makes
// CreateVoice return 0.
void OpenAlDevice::OpenLoopback() {
    // The entry points are asked for with a null device because they are needed before there is
    // one.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open && supported && render ? open(nullptr) : nullptr;
    if (!device) {
        Log::Error("audio: the OpenAL loopback device is not available; sound is off");
        return;
    }
    // Asked before the context is created, since the rate comes from the caller and the attributes
    // below insist on it.
    if (!supported(device, _sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        Log::Error("audio: the loopback device cannot mix " + std::to_string(_sampleRate) +
                   " Hz stereo; sound is off");
        return;
    }
    // Fixed format and no head-related filtering, so the mixed samples are the same on every
    // machine.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 _sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        Log::Error("audio: no OpenAL context on the loopback device; sound is off");
        return;
    }
    _device = device;
    _context = context;
    _render = reinterpret_cast<void*>(render);
    _loopback = true;
    // Room for one chunk of interleaved stereo: 4096 * 2 = 8192 floats. Render never mixes more
    // than that in one call.
    _scratch.resize(static_cast<std::size_t>(RenderChunk * OutputChannels));
    MakeCurrent();
    InitReverb();
}

// Sets _reverbSlot, _reverbEffect and _efx together at the very end, so a nonzero slot implies
// that the other two are usable. The slot stays empty, and so silent, until SetReverb loads a
// preset.
void OpenAlDevice::InitReverb() {
    if (!alcIsExtensionPresent(AsDevice(_device), "ALC_EXT_EFX")) {
        Log::Warning("audio: the device has no effects extension; rooms have no reverb");
        return;
    }
    auto efx = std::make_unique<Efx>();
    efx->genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    efx->deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    efx->effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    efx->effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    efx->effectfv = reinterpret_cast<LPALEFFECTFV>(alGetProcAddress("alEffectfv"));
    efx->genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(
        alGetProcAddress("alGenAuxiliaryEffectSlots"));
    efx->deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(
        alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    efx->sloti =
        reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    if (!efx->genEffects || !efx->deleteEffects || !efx->effecti || !efx->effectf ||
        !efx->effectfv || !efx->genSlots || !efx->deleteSlots || !efx->sloti) {
        Log::Warning("audio: the effects extension is incomplete; rooms have no reverb");
        return;
    }
    // AL keeps an error until it is read; clearing an older one makes the check below speak for
    // these two calls alone.
    alGetError();
    ALuint slot = 0, effect = 0;
    efx->genSlots(1, &slot);
    efx->genEffects(1, &effect);
    if (alGetError() != AL_NO_ERROR || !slot || !effect) {
        Log::Warning("audio: no effect slot could be had; rooms have no reverb");
        return;
    }
    // Tries the extended reverb first. A driver without it answers with an error, and the effect
    // then becomes the standard reverb; _eaxReverb records which set of parameters SetReverb may
    // write.
    efx->effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    _eaxReverb = alGetError() == AL_NO_ERROR;
    if (!_eaxReverb) efx->effecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    _reverbSlot = slot;
    _reverbEffect = effect;
    _efx = std::move(efx);
}

void OpenAlDevice::SetReverb(ReverbPreset preset) {
    if (!_context || !_reverbSlot) return;
    MakeCurrent();
    // Only the slot is emptied. Voices keep sending to it, so a later preset is heard on them
    // without their settings being applied again.
    if (preset == ReverbPreset::None) {
        _efx->sloti(_reverbSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        return;
    }
    const EFXEAXREVERBPROPERTIES p = PresetProperties(preset);
    const ALuint e = _reverbEffect;
    if (_eaxReverb) {
        _efx->effectf(e, AL_EAXREVERB_DENSITY, p.flDensity);
        _efx->effectf(e, AL_EAXREVERB_DIFFUSION, p.flDiffusion);
        _efx->effectf(e, AL_EAXREVERB_GAIN, p.flGain);
        _efx->effectf(e, AL_EAXREVERB_GAINHF, p.flGainHF);
        _efx->effectf(e, AL_EAXREVERB_GAINLF, p.flGainLF);
        _efx->effectf(e, AL_EAXREVERB_DECAY_TIME, p.flDecayTime);
        _efx->effectf(e, AL_EAXREVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        _efx->effectf(e, AL_EAXREVERB_DECAY_LFRATIO, p.flDecayLFRatio);
        _efx->effectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        _efx->effectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        _efx->effectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p.flReflectionsPan);
        _efx->effectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        _efx->effectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        _efx->effectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p.flLateReverbPan);
        _efx->effectf(e, AL_EAXREVERB_ECHO_TIME, p.flEchoTime);
        _efx->effectf(e, AL_EAXREVERB_ECHO_DEPTH, p.flEchoDepth);
        _efx->effectf(e, AL_EAXREVERB_MODULATION_TIME, p.flModulationTime);
        _efx->effectf(e, AL_EAXREVERB_MODULATION_DEPTH, p.flModulationDepth);
        _efx->effectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        _efx->effectf(e, AL_EAXREVERB_HFREFERENCE, p.flHFReference);
        _efx->effectf(e, AL_EAXREVERB_LFREFERENCE, p.flLFReference);
        _efx->effectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        _efx->effecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    } else {
        // The standard reverb has no low-frequency, panning, echo or modulation parameters, so
        // only the part of the preset that it knows is written.
        _efx->effectf(e, AL_REVERB_DENSITY, p.flDensity);
        _efx->effectf(e, AL_REVERB_DIFFUSION, p.flDiffusion);
        _efx->effectf(e, AL_REVERB_GAIN, p.flGain);
        _efx->effectf(e, AL_REVERB_GAINHF, p.flGainHF);
        _efx->effectf(e, AL_REVERB_DECAY_TIME, p.flDecayTime);
        _efx->effectf(e, AL_REVERB_DECAY_HFRATIO, p.flDecayHFRatio);
        _efx->effectf(e, AL_REVERB_REFLECTIONS_GAIN, p.flReflectionsGain);
        _efx->effectf(e, AL_REVERB_REFLECTIONS_DELAY, p.flReflectionsDelay);
        _efx->effectf(e, AL_REVERB_LATE_REVERB_GAIN, p.flLateReverbGain);
        _efx->effectf(e, AL_REVERB_LATE_REVERB_DELAY, p.flLateReverbDelay);
        _efx->effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, p.flAirAbsorptionGainHF);
        _efx->effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.flRoomRolloffFactor);
        _efx->effecti(e, AL_REVERB_DECAY_HFLIMIT, p.iDecayHFLimit);
    }
    // A slot takes a copy of the effect when it is loaded: reload after every change.
    _efx->sloti(_reverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(e));
}

// Only stores the gain: a playing voice takes it at its next ApplySettings. A category out of
// range is ignored.
void OpenAlDevice::SetCategoryGain(AudioCategory category, float gain) {
    const auto index = static_cast<std::size_t>(category);
    if (index < AudioCategoryCount) _categoryGain[index] = std::clamp(gain, 0.0f, 1.0f);
}

// A category out of range gives 1, which leaves the voice's own gain as it is.
float OpenAlDevice::CategoryGain(AudioCategory category) const {
    const auto index = static_cast<std::size_t>(category);
    return index < AudioCategoryCount ? _categoryGain[index] : 1.0f;
}

OpenAlDevice::~OpenAlDevice() {
    if (!_context) return;
    MakeCurrent();
    while (!_streams.empty()) EndStream(_streams.begin()->first);
    for (auto& [clip, buffer] : _buffers) alDeleteBuffers(1, &buffer.id);
    if (_efx) {
        _efx->deleteSlots(1, &_reverbSlot);
        _efx->deleteEffects(1, &_reverbEffect);
    }
    // A context should not be current when it is destroyed, and a device can be closed only after
    // its contexts are gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(_context));
    alcCloseDevice(AsDevice(_device));
}

void OpenAlDevice::MakeCurrent() const {
    // Tests may hold more than one device; AL calls go to the current context.
    if (_context && alcGetCurrentContext() != AsContext(_context))
        alcMakeContextCurrent(AsContext(_context));
}

unsigned OpenAlDevice::CreateVoice() {
    if (!_context) return 0;
    MakeCurrent();
    // Drops an older error that would otherwise make a good source look like a failure.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0) {
        Log::Warning("audio: the mixer has no free voice; a sound is dropped");
        return 0;
    }
    return source;
}

void OpenAlDevice::DestroyVoice(unsigned voice) {
    if (!_context || voice == 0) return;
    MakeCurrent();
    // AL refuses to change the buffer of a playing source, so it is stopped first. Detaching then
    // releases a clip's shared buffer, which AL would not delete while a source uses it.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    EndStream(voice);
    alDeleteSources(1, &voice);
}

// Null for a voice that plays a whole buffer; this is how the other methods tell the two kinds of
// voice apart.
OpenAlDevice::Stream* OpenAlDevice::FindStream(unsigned voice) const {
    if (_streams.empty()) return nullptr;
    auto found = _streams.find(voice);
    return found == _streams.end() ? nullptr : found->second.get();
}

// Does nothing for a voice without a stream, so callers need not check. The id is taken by value
// because the destructor passes the key of the very entry erased here.
void OpenAlDevice::EndStream(unsigned voice) {
    auto found = _streams.find(voice);
    if (found == _streams.end()) return;
    // Detached from the voice first: AL keeps queued buffers from being deleted.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    alDeleteBuffers(StreamPieces, found->second->buffers);
    _streams.erase(found);
}

// The stream enters _streams only once its buffers exist. On failure FindStream finds nothing,
// which is how StartVoice learns of it.
void OpenAlDevice::StartStream(unsigned voice, const AudioClip& clip, bool loop) {
    auto stream = std::make_unique<Stream>();
    stream->decoder = clip.OpenStream();
    stream->path = clip.Path();
    stream->format = clip.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    stream->loop = loop;
    alGetError();
    alGenBuffers(StreamPieces, stream->buffers);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("audio: the mixer has no buffers to stream \"" + clip.Path() + "\"");
        return;
    }
    // All buffers start as spare, so the first Feed fills the whole ring.
    std::copy(std::begin(stream->buffers), std::end(stream->buffers), stream->spare);
    stream->spareCount = StreamPieces;
    // One scratch buffer serves all streams, sized once for stereo (8192 samples), so a mono piece
    // fits as well.
    if (_streamScratch.empty())
        _streamScratch.resize(std::size_t(StreamPieceFrames) * OutputChannels);
    // Moving the unique_ptr leaves the Stream where it is, so this reference stays valid after the
    // move.
    Stream& fed = *stream;
    _streams[voice] = std::move(stream);
    Feed(voice, fed);
}

// Works in three steps: takes back the buffers the mixer has played, refills and queues them until
// none is spare or the file has ended, then restarts a voice that ran dry. The order matters,
// because a restarted source begins at the head of its queue and would otherwise repeat old
// pieces.
void OpenAlDevice::Feed(unsigned voice, Stream& stream) {
    ALint processed = 0;
    alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && stream.spareCount < StreamPieces; --processed)
        alSourceUnqueueBuffers(voice, 1, &stream.spare[stream.spareCount++]);
    const int channels = stream.format == AL_FORMAT_MONO16 ? 1 : 2;
    while (stream.spareCount > 0 && !stream.ended) {
        int64_t filled = 0;
        // Set by a rewind and cleared by the next frames read. A file that yields nothing even
        // right after a rewind thus ends the loop instead of spinning in it.
        bool rewound = false;
        try {
            // A looping clip of 40000 frames fills nine pieces (36864 frames); the tenth takes the
            // last 3136 and then, after the rewind, the first 960. The decoder counts frames while
            // the scratch buffer counts samples, hence the factor of channels in the offset.
            while (filled < StreamPieceFrames) {
                const int64_t got = stream.decoder->Read(_streamScratch.data() + filled * channels,
                                                         StreamPieceFrames - filled);
                filled += got;
                if (got > 0) {
                    rewound = false;
                } else if (stream.loop && !rewound && stream.decoder->Rewind()) {
                    // Looped without a seam: the first frame follows the last in one piece.
                    rewound = true;
                } else {
                    break;
                }
            }
        } catch (const AssetError& e) {
            Log::Error(std::string("audio: ") + e.what());
            // Frames read before the error are still in filled, so they are queued below before
            // the stream stops.
            stream.ended = true;
        }
        // Reached when a file ends exactly on a piece boundary, or fails before giving a frame.
        // The buffer stays in spare, as an empty one should not be queued.
        if (filled == 0) {
            stream.ended = true;
            break;
        }
        const ALuint buffer = stream.spare[--stream.spareCount];
        // AL copies the samples, so the scratch buffer is free for the next piece at once. A full
        // stereo piece is 4096 * 2 * 2 = 16384 bytes.
        alBufferData(buffer, stream.format, _streamScratch.data(),
                     static_cast<ALsizei>(filled * channels * ALsizei(sizeof(int16_t))),
                     stream.decoder->SampleRate());
        alSourceQueueBuffers(voice, 1, &buffer);
        // A short piece is the last one when not looping: 3136 frames for a clip of 40000.
        if (filled < StreamPieceFrames && !stream.loop) stream.ended = true;
    }
    // Starved (a long frame, a high pitch), the mixer stopped the voice before its end: it goes
    // on from the pieces now queued.
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    alGetSourcei(voice, AL_BUFFERS_QUEUED, &queued);
    // Only a stopped source is restarted. One just rewound by StartVoice is in the initial state
    // and waits for its settings, and a finished one has nothing queued.
    if (state == AL_STOPPED && queued > 0) alSourcePlay(voice);
}

void OpenAlDevice::FeedStreams() {
    if (!_context || _streams.empty()) return;
    MakeCurrent();
    // Feed neither adds nor removes streams, so the map can be walked while feeding. A finished
    // stream stays in it until its voice is stopped, restarted or destroyed.
    for (auto& [voice, stream] : _streams) Feed(voice, *stream);
}

// Voices playing the same clip share one buffer, found by the clip's address. The entry holds the
// clip weakly, so the cache does not keep it alive. Returns 0 on failure and caches nothing, so
// the next start tries again.
unsigned OpenAlDevice::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto found = _buffers.find(clip.get());
    if (found != _buffers.end()) {
        // The address alone proves nothing, since the allocator may reuse it; the weak pointer
        // must still lead to this same clip.
        if (found->second.clip.lock() == clip) return found->second.id;
        // A freed clip's address reused by a new one.
        alDeleteBuffers(1, &found->second.id);
        _buffers.erase(found);
    }
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    const auto& samples = clip->Samples();
    alBufferData(id, clip->Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->SampleRate());
    // One check covers both the creation and the filling, as AL holds the first error until it is
    // read.
    if (alGetError() != AL_NO_ERROR) {
        if (id) alDeleteBuffers(1, &id);
        Log::Error("audio: the mixer refused the samples of \"" + clip->Path() + "\"");
        return 0;
    }
    _buffers[clip.get()] = {clip, id};
    return id;
}

void OpenAlDevice::StartVoice(unsigned voice, const std::shared_ptr<AudioClip>& clip,
                              const VoiceSettings& settings) {
    if (!_context || voice == 0 || !clip) return;
    MakeCurrent();
    alSourceStop(voice);
    // A voice may be started again while it still streams an earlier clip; the old ring and
    // decoder go first.
    EndStream(voice);
    try {
        if (Streams(*clip)) {
            // AL does not let buffers be queued on a source that still holds a whole one from an
            // earlier clip.
            alSourcei(voice, AL_BUFFER, 0);
            // Puts the source in the initial state. Left stopped, it would be started by the first
            // Feed before its settings are applied.
            alSourceRewind(voice);
            StartStream(voice, *clip, settings.loop);
            if (!FindStream(voice)) return;
            // Must come after StartStream: looping is set differently for a voice that has a
            // stream.
            ApplySettings(voice, settings);
            alSourcePlay(voice);
            return;
        }
        unsigned buffer = BufferFor(clip);
        if (buffer == 0) return;
        alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    } catch (const AssetError& e) {
        // A file damaged past what its loading could see.
        EndStream(voice);
        Log::Error(std::string("audio: ") + e.what());
        return;
    }
    ApplySettings(voice, settings);
    alSourceRewind(voice);
    alSourcePlay(voice);
}

void OpenAlDevice::ApplySettings(unsigned voice, const VoiceSettings& settings) {
    if (!_context || voice == 0) return;
    MakeCurrent();
    // The two gains multiply: a voice at 0.5 in a category at 0.4 plays at 0.2.
    alSourcef(voice, AL_GAIN,
              std::clamp(settings.gain, 0.0f, 1.0f) * CategoryGain(settings.category));
    if (_reverbSlot) {
        // Other categories are sent to slot 0, which also undoes the send of a voice that used to
        // be an effect.
        const bool wet = settings.category == AudioCategory::Effects;
        alSource3i(voice, AL_AUXILIARY_SEND_FILTER, wet ? static_cast<ALint>(_reverbSlot) : 0, 0,
                   AL_FILTER_NULL);
    }
    alSourcef(voice, AL_PITCH, std::max(settings.pitch, 0.0f));
    if (Stream* stream = FindStream(voice)) {
        // A streamed voice loops by rewinding its file; its queue of pieces must not loop.
        if (settings.loop && !stream->loop) stream->ended = false;
        // Feed reads this at the end of the file. Switched off, the clip plays out and ends;
        // switched on after the last piece was read, the line above lets Feed rewind and carry on.
        stream->loop = settings.loop;
        // A looping source reports none of its buffers as processed, so Feed would never get one
        // back.
        alSourcei(voice, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(voice, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    }
    // AL places only mono buffers in space; a stereo clip is heard without a direction even when
    // spatial is set.
    if (settings.spatial) {
        glm::vec3 p = ToAl(settings.position);
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(voice, AL_POSITION, p.x, p.y, p.z);
        alSourcef(voice, AL_REFERENCE_DISTANCE, std::max(settings.minDistance, 0.0f));
        // Keeps the far limit from falling below the near one: a minimum of 10 with a maximum of 5
        // gives 10.
        alSourcef(voice, AL_MAX_DISTANCE, std::max(settings.maxDistance, settings.minDistance));
    } else {
        // At the listener: heard the same wherever the listener is.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

// The source itself is kept, so the voice can be started again with another clip.
void OpenAlDevice::StopVoice(unsigned voice) {
    if (!_context || voice == 0) return;
    MakeCurrent();
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, 0);
    EndStream(voice);
}

bool OpenAlDevice::IsVoicePlaying(unsigned voice) const {
    if (!_context || voice == 0) return false;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    // A starved stream is still playing: the next feed starts it again.
    const Stream* stream = FindStream(voice);
    // Without a stream the mixer's state is the whole answer, so a voice that is stopped, or not
    // yet started, is not playing.
    if (!stream || state != AL_STOPPED) return false;
    if (!stream->ended) return true;
    ALint queued = 0, processed = 0;
    alGetSourcei(voice, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(voice, AL_BUFFERS_PROCESSED, &processed);
    return queued > processed;
}

void OpenAlDevice::SetListener(const glm::vec3& position, const glm::vec3& forward,
                               const glm::vec3& up) {
    if (!_context) return;
    MakeCurrent();
    glm::vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    // AL takes the orientation as six floats, the forward vector followed by the up vector.
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlDevice::SetMasterGain(float gain) {
    if (!_context) return;
    MakeCurrent();
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

bool OpenAlDevice::PauseOutput(bool paused) {
    // False for the silent device as well, which has no _device.
    if (!_device || _loopback) return false;
    auto* device = static_cast<ALCdevice*>(_device);
    if (!alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) return false;
    // Pausing and resuming are two entry points of the same type, so one pointer serves for both.
    auto call = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
        alcGetProcAddress(device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (!call) return false;
    call(device);
    return alcGetError(device) == ALC_NO_ERROR;
}

// Without a capture the mix is still made and then dropped, which moves the voices on by the same
// time.
void OpenAlDevice::Render(int64_t frames, std::vector<float>* capture) {
    if (!_loopback || frames <= 0) return;
    MakeCurrent();
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(_render);
    // 10000 frames are mixed as 4096, 4096 and 1808.
    while (frames > 0) {
        // Feeding before each chunk, not once per call, keeps a long render from outrunning the
        // 32768 frames a ring holds.
        FeedStreams();
        int64_t n = std::min(frames, RenderChunk);
        render(AsDevice(_device), _scratch.data(), static_cast<ALCsizei>(n));
        if (capture)
            capture->insert(capture->end(), _scratch.begin(),
                            _scratch.begin() + n * OutputChannels);
        frames -= n;
    }
}

void OpenAlDevice::CollectUnusedBuffers() {
    if (!_context) return;
    MakeCurrent();
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        // The weak pointer expires with the clip's last owner. Erasing returns the next entry, so
        // the iterator advances only in the other branch.
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = _buffers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
