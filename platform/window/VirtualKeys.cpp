// The table from SDL scan codes (USB usage ids) to virtual keys.
#include "VirtualKeys.h"

#include <windows.h>

namespace window {
namespace {

// Pairs an SDL scan code with its virtual key, set-1 scan code and extended flag, for keys outside
// the ranges computed in code.
struct Entry {
    SDL_Scancode scancode;
    VirtualKey key;
};

// Searched linearly only after the range checks fail. Left and right Ctrl, Shift and Alt share a
// virtual key and differ by scan code or extended flag, as Enter and keypad Enter do.
constexpr Entry kSpecialKeys[] = {
    {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C, false}},
    {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01, false}},
    {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E, false}},
    {SDL_SCANCODE_TAB, {VK_TAB, 0x0F, false}},
    {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39, false}},
    {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C, false}},
    {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D, false}},
    {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A, false}},
    {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B, false}},
    {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B, false}},
    {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27, false}},
    {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28, false}},
    {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29, false}},
    {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33, false}},
    {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34, false}},
    {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35, false}},
    {SDL_SCANCODE_NONUSBACKSLASH, {VK_OEM_102, 0x56, false}},
    {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A, false}},
    {SDL_SCANCODE_F11, {VK_F11, 0x57, false}},
    {SDL_SCANCODE_F12, {VK_F12, 0x58, false}},
    {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, true}},
    {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46, false}},
    {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45, false}},
    {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, true}},
    {SDL_SCANCODE_HOME, {VK_HOME, 0x47, true}},
    {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, true}},
    {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, true}},
    {SDL_SCANCODE_END, {VK_END, 0x4F, true}},
    {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, true}},
    {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, true}},
    {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, true}},
    {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, true}},
    {SDL_SCANCODE_UP, {VK_UP, 0x48, true}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45, true}},
    {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, true}},
    {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37, false}},
    {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A, false}},
    {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E, false}},
    {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, true}},
    {SDL_SCANCODE_KP_PERIOD, {VK_DECIMAL, 0x53, false}},
    {SDL_SCANCODE_APPLICATION, {VK_APPS, 0x5D, true}},
    {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D, false}},
    {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A, false}},
    {SDL_SCANCODE_LALT, {VK_MENU, 0x38, false}},
    {SDL_SCANCODE_LGUI, {VK_LWIN, 0x5B, true}},
    {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, true}},
    {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36, false}},
    {SDL_SCANCODE_RALT, {VK_MENU, 0x38, true}},
    {SDL_SCANCODE_RGUI, {VK_RWIN, 0x5C, true}},
    {SDL_SCANCODE_SLEEP, {VK_SLEEP, 0x5F, true}},
};

// Set-1 scan codes of the letter keys A..Z.
constexpr unsigned kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Keypad 0..9 by digit.
constexpr unsigned kKeypadScans[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

} // namespace

// Letters, the digit row, F1-F10 and the keypad digits are computed from their contiguous SDL
// ranges; every other key comes from the table, and an unknown code gives a zeroed key that the
// key handler drops.
VirtualKey VirtualKeyFromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        const unsigned index = unsigned(scancode - SDL_SCANCODE_A);
        // The virtual key of a letter is its upper-case ASCII code. Example: SDL_SCANCODE_C has
        // index 2, so it gives 'C' and the third letter scan.
        return {unsigned('A') + index, kLetterScans[index], false};
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // SDL orders the digit row 1..9, 0; their scan codes run 0x02..0x0B.
        const unsigned index = unsigned(scancode - SDL_SCANCODE_1);
        // Example: SDL_SCANCODE_0 has index 9, so it gives virtual key '0' and scan 0x0B;
        // SDL_SCANCODE_1 gives '1' and 0x02.
        return {index == 9 ? unsigned('0') : unsigned('1') + index, 0x02 + index, false};
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
        const unsigned index = unsigned(scancode - SDL_SCANCODE_F1);
        // The virtual keys and scan codes of F1-F10 both run in order, so F3 gives VK_F1 + 2 and
        // scan 0x3D.
        return {VK_F1 + index, 0x3B + index, false};
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
        // SDL orders the keypad digits 1..9, 0.
        const unsigned index = unsigned(scancode - SDL_SCANCODE_KP_1);
        // Example: SDL_SCANCODE_KP_0 has index 9 and maps to digit 0, VK_NUMPAD0 and the first
        // keypad scan; KP_1 has index 0 and gives digit 1.
        const unsigned digit = index == 9 ? 0 : index + 1;
        return {VK_NUMPAD0 + digit, kKeypadScans[digit], false};
    }
    for (const Entry& entry : kSpecialKeys) {
        if (entry.scancode == scancode) {
            return entry.key;
        }
    }
    // The value-initialized key has vk 0, which means no mapping.
    return {};
}

} // namespace window
