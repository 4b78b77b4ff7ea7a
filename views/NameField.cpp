// The high-score view's name field.
#include "views/NameField.h"

#include "toolkit/support/Utf8.h"

namespace {

bool IsBlank(uint32 code) {
  return code == 0x20 || code == 0xA0 || code == 0x1680 || (code >= 0x2000 && code <= 0x200A) ||
         code == 0x202F || code == 0x205F || code == 0x3000;
}

// The length of the blank at byte `offset` of `text`, 0 when the character there is none.
size_t BlankAt(const std::string& text, size_t offset) {
  size_t used = 0;
  bool wellFormed = false;
  const uint32 code = Utf8::Decode(text.data() + offset, text.size() - offset, &used, &wellFormed);
  return wellFormed && IsBlank(code) ? used : 0;
}

}  // namespace

NameField::NameField(BRect frame, const char* name, const char* label, const char* text,
                     BMessage* message, uint32 resizingMode, uint32 flags)
    : BTextControl(frame, name, label, text, message, resizingMode, flags) {}

std::string NameField::Name() const {
  const std::string text = Text();
  size_t start = std::string::npos;
  size_t end = 0;
  for (size_t offset = 0; offset < text.size();) {
    const size_t blank = BlankAt(text, offset);
    const size_t next =
        blank != 0 ? offset + blank : Utf8::NextBoundary(text.data(), text.size(), offset);
    if (blank == 0) {
      if (start == std::string::npos) start = offset;
      end = next;
    }
    offset = next;
  }
  return start == std::string::npos ? std::string() : text.substr(start, end - start);
}

bool NameField::AcceptsTyped(size_t offset, const std::string& text) const {
  return offset != 0 || BlankAt(text, 0) == 0;
}
