// SDL's presses, pointer moves, keys and text as the kit's messages, in logical pixels.
#include "toolkit/display/sdl/SdlInputTranslator.h"

#include "toolkit/support/InterfaceDefs.h"
#include "toolkit/support/Utf8.h"

namespace {

// Rounds towards minus infinity, so that a drag left of the window stays negative.
int32 FloorDiv(int32 value, int32 scale) {
  return value >= 0 ? value / scale : -((-value + scale - 1) / scale);
}

uint32 ButtonBit(uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return B_PRIMARY_MOUSE_BUTTON;
    case SDL_BUTTON_RIGHT: return B_SECONDARY_MOUSE_BUTTON;
    case SDL_BUTTON_MIDDLE: return B_TERTIARY_MOUSE_BUTTON;
    default: return button >= 1 && button <= 32 ? 1u << (button - 1) : 0;
  }
}

uint32 ButtonBits(uint32 sdlMask) {
  uint32 bits = 0;
  for (uint8 button = 1; button <= 32; button++)
    if (sdlMask & SDL_BUTTON(button)) bits |= ButtonBit(button);
  return bits;
}

uint32 Modifiers(Uint16 mod) {
  uint32 modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= B_SHIFT_KEY;
  if (mod & KMOD_CTRL) modifiers |= B_CONTROL_KEY;
  if (mod & KMOD_ALT) modifiers |= B_COMMAND_KEY;
  if (mod & KMOD_GUI) modifiers |= B_OPTION_KEY;
  if (mod & KMOD_CAPS) modifiers |= B_CAPS_LOCK;
  return modifiers;
}

// With Num Lock off the keypad's digits are the keys printed under them, as X has them. A
// keypad key that types a digit (Num Lock on, or Shift held) stays a digit, which comes as text.
SDL_Keycode KeypadAsNavigation(const SDL_Keysym& key, bool textNext) {
  if (textNext || (key.mod & (KMOD_NUM | KMOD_SHIFT))) return key.sym;
  switch (key.sym) {
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return key.sym;
  }
}

// The kit's code for a key that types no text, 0 for the others.
char KeyCode(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE: return B_BACKSPACE;
    case SDLK_DELETE: return B_DELETE;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return B_ENTER;
    case SDLK_ESCAPE: return B_ESCAPE;
    case SDLK_TAB: return B_TAB;
    case SDLK_LEFT: return B_LEFT_ARROW;
    case SDLK_RIGHT: return B_RIGHT_ARROW;
    case SDLK_UP: return B_UP_ARROW;
    case SDLK_DOWN: return B_DOWN_ARROW;
    case SDLK_HOME: return B_HOME;
    case SDLK_END: return B_END;
    case SDLK_PAGEUP: return B_PAGE_UP;
    case SDLK_PAGEDOWN: return B_PAGE_DOWN;
    case SDLK_INSERT: return B_INSERT;
    default: return key >= SDLK_F1 && key <= SDLK_F12 ? B_FUNCTION_KEY : 0;
  }
}

// The letter or digit of a key pressed with Ctrl, which types no text. Layouts without Latin
// letters fall back to the key's position, so that shortcuts still work there.
char ControlCharacter(const SDL_Keysym& key) {
  if ((key.sym >= 'a' && key.sym <= 'z') || (key.sym >= '0' && key.sym <= '9'))
    return char(key.sym);
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z)
    return char('a' + (key.scancode - SDL_SCANCODE_A));
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9)
    return char('1' + (key.scancode - SDL_SCANCODE_1));
  if (key.scancode == SDL_SCANCODE_0) return '0';
  return 0;
}

}  // namespace

std::vector<BMessage> SdlInputTranslator::Translate(const SDL_Event& e, bool inWindow,
                                                    bool textNext) {
  std::vector<BMessage> out;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (inWindow) out.push_back(Button(e.button));
      break;
    case SDL_MOUSEMOTION:
      if (inWindow) out.push_back(Motion(e.motion));
      break;
    case SDL_KEYDOWN: Key(e.key.keysym, inWindow, textNext, &out); break;
    case SDL_TEXTINPUT: Text(e.text.text, inWindow, &out); break;
    default: break;
  }
  return out;
}

BMessage SdlInputTranslator::Button(const SDL_MouseButtonEvent& e) {
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  const uint32 bit = ButtonBit(e.button);
  fHeldButtons = down ? (fHeldButtons | bit) : (fHeldButtons & ~bit);
  BMessage message(down ? B_MOUSE_DOWN : B_MOUSE_UP);
  message.AddPoint("where", BPoint(FloorDiv(e.x, fScale), FloorDiv(e.y, fScale)));
  message.AddInt32("buttons", int32(fHeldButtons));
  message.AddInt32("modifiers", int32(Modifiers(SDL_GetModState())));
  if (down) message.AddInt32("clicks", e.clicks);
  return message;
}

BMessage SdlInputTranslator::Motion(const SDL_MouseMotionEvent& e) const {
  BMessage message(B_MOUSE_MOVED);
  message.AddPoint("where", BPoint(FloorDiv(e.x, fScale), FloorDiv(e.y, fScale)));
  message.AddInt32("buttons", int32(ButtonBits(e.state)));
  message.AddInt32("modifiers", int32(Modifiers(SDL_GetModState())));
  return message;
}

void SdlInputTranslator::Key(const SDL_Keysym& key, bool inWindow, bool textNext,
                             std::vector<BMessage>* out) {
  fKeyModifiers = Modifiers(key.mod);
  fKey = int32(key.scancode);
  fSwallowText.clear();
  if (!inWindow) return;
  const SDL_Keycode sym = KeypadAsNavigation(key, textNext);
  if (char code = KeyCode(sym)) {
    // A function key says which it is in "key", as the kit names them.
    const int32 raw = code == B_FUNCTION_KEY ? B_F1_KEY + (sym - SDLK_F1) : fKey;
    out->push_back(KeyMessage(std::string(1, code), raw));
  } else if (key.mod & KMOD_CTRL) {
    // Ctrl with a letter types nothing, so the key itself is the message. X still turns a
    // few Ctrl+digit combinations into text: that text is this same key and is dropped.
    if (char c = ControlCharacter(key)) {
      fSwallowText.assign(1, c);
      out->push_back(KeyMessage(fSwallowText, fKey));
    }
  }
}

void SdlInputTranslator::Text(const std::string& text, bool inWindow,
                              std::vector<BMessage>* out) {
  if (!fSwallowText.empty() && text == fSwallowText) {
    fSwallowText.clear();
    return;
  }
  fSwallowText.clear();
  if (!inWindow) return;
  // One message per character, as if each had its own key; a mark goes with its letter, so
  // that a field takes or refuses them together.
  for (size_t i = 0; i < text.size();) {
    const size_t next = Utf8::NextBoundaryKeepingMarks(text.c_str(), text.size(), i);
    out->push_back(KeyMessage(text.substr(i, next - i), fKey, true));
    i = next;
  }
}

BMessage SdlInputTranslator::KeyMessage(const std::string& bytes, int32 key,
                                        bool committed) const {
  BMessage message(B_KEY_DOWN);
  message.AddString("bytes", bytes.c_str());
  message.AddInt32("modifiers", int32(fKeyModifiers));
  message.AddInt32("key", key);
  if (committed) message.AddBool(kCommittedTextField, true);
  return message;
}
