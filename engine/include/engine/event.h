// What a listener is called with besides its touches: the event of the dispatch, and key codes.
#pragma once

namespace engine {

// Key codes. The back key is 6 (the desktop maps Escape and Backspace to it).
enum class KeyCode : int { None = 0, Back = 6, Enter = 35, Space = 59 };

// The event of one dispatch (one touch batch or one key); valid during the listener's call.
class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type type() const { return type_; }

private:
    Type type_;
};

}  // namespace engine
