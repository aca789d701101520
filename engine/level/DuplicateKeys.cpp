/*
 * Finds a repeated object key by streaming the JSON through SAX callbacks, since a parsed document
 * no longer shows the repeat. The callbacks keep a stack with one frame per open object or list,
 * from which the path to the repeat is built.
 */
#include "engine/level/DuplicateKeys.h"

#include <nlohmann/json.hpp>
#include <set>

namespace Engine {

namespace {

using Json = nlohmann::json;

class Finder : public nlohmann::json_sax<Json> {
public:
    std::optional<DuplicateKey> found;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override {
        // Counted in the enclosing list before the new frame is pushed; afterwards the top of the
        // stack would be this object.
        Value();
        _stack.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(string_t& key) override {
        Frame& frame = _stack.back();
        if (!frame.keys.insert(key).second) {
            DuplicateKey duplicate;
            // Stops short of the top frame, which is the object holding the repeated key. For
            // {"a":[1,{"b":1,"b":2}]} the path is "a", 1 and the key is "b".
            for (std::size_t i = 0; i + 1 < _stack.size(); ++i) {
                if (_stack[i].object)
                    duplicate.path.emplace_back(_stack[i].key);
                else
                    duplicate.path.emplace_back(_stack[i].count - 1);
            }
            duplicate.key = key;
            found = std::move(duplicate);
            return false;  // the first is enough
        }
        frame.key = key;
        return true;
    }
    bool end_object() override {
        _stack.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Value();
        _stack.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() override {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Ends the parse with found still empty.
        return false;
    }

private:
    // A list uses only count, and an object only keys and key.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;        // an object's key being read
        std::size_t count = 0;  // a list's elements begun
    };
    // Called at the start of each value, nested ones included. It returns true so that the scalar
    // callbacks can pass that on as "continue".
    bool Value() {
        if (!_stack.empty() && !_stack.back().object) ++_stack.back().count;
        return true;
    }
    std::vector<Frame> _stack;
};

}  // namespace

std::optional<DuplicateKey> FindDuplicateKey(const std::string& text) {
    Finder finder;
    Json::sax_parse(text, &finder);
    return finder.found;
}

}  // namespace Engine
