// The content of an alert window: the icon of its type and its lines of text.
#pragma once

#include <string>
#include <vector>

#include "toolkit/interface/BView.h"

class AlertView : public BView {
public:
  static constexpr float kMargin = 16;
  static constexpr float kIconSize = 32;
  static constexpr float kIconGap = 16;
  static constexpr float kMaxTextWidth = 340;
  static constexpr rgb_color kBackground = {242, 242, 242, 255};

  // `text` is split at newlines, and long lines are wrapped at spaces.
  AlertView(BRect frame, const char* text, alert_type type);

  // Where the text starts, and the size the text block needs.
  static float TextLeft(alert_type type);
  static std::vector<std::string> WrapLines(const char* text);
  static float LineHeight();
  static float TextWidth(const std::vector<std::string>& lines);

  const std::vector<std::string>& Lines() const { return fLines; }
  void Draw(BRect updateRect) override;

private:
  void DrawIcon(BRect frame);

  std::vector<std::string> fLines;
  alert_type fType;
};
