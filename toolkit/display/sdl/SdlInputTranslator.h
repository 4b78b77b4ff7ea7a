// How SDL's input events become the kit's messages: presses, pointer moves, keys and text.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "toolkit/app/BMessage.h"
#include "toolkit/support/SupportDefs.h"

// Main thread only. Points come in window pixels and leave in logical ones, `scale` to one.
// What a key typed comes from SDL as a key and then as text: the key's state is kept here
// from one to the other.
class SdlInputTranslator {
public:
  explicit SdlInputTranslator(int scale) : fScale(scale) {}

  // The messages for input event `e`, none for an event the kit has no word for. Without
  // `inWindow` (the event belongs to no window of ours) there are none either, but the key
  // state still follows. `textNext`: SDL holds the text this key typed, right behind it.
  std::vector<BMessage> Translate(const SDL_Event& e, bool inWindow, bool textNext);

private:
  BMessage Button(const SDL_MouseButtonEvent& e);
  BMessage Motion(const SDL_MouseMotionEvent& e) const;
  void Key(const SDL_Keysym& key, bool inWindow, bool textNext, std::vector<BMessage>* out);
  void Text(const std::string& text, bool inWindow, std::vector<BMessage>* out);
  BMessage KeyMessage(const std::string& bytes, int32 key, bool committed = false) const;

  const int fScale;
  uint32 fHeldButtons = 0;
  uint32 fKeyModifiers = 0;  // of the last key press, for the text it types
  int32 fKey = 0;
  std::string fSwallowText;  // text SDL may still send for a Ctrl key already delivered
};
