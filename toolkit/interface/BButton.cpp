// A push button: bevelled, its label centred, shown pressed while held; sends its message on release.
#include "toolkit/interface/BButton.h"

#include <algorithm>
#include <cmath>

#include "toolkit/interface/BWindow.h"
#include "toolkit/interface/WidgetLook.h"

using namespace WidgetLook;

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags) {
  // The rounded corners show what lies behind, so the view does not fill itself.
  SetViewColor(B_TRANSPARENT_COLOR);
}

BButton::~BButton() = default;

void BButton::MakeDefault(bool isDefault) {
  if (isDefault == fDefault) return;
  fDefault = isDefault;
  Invalidate();
}

void BButton::GetPreferredSize(float* width, float* height) const {
  font_height metrics;
  GetFontHeight(&metrics);
  if (width) *width = std::max(75.0f, std::ceil(StringWidth(Label())) + 24);
  if (height) *height = std::ceil(metrics.ascent) + std::ceil(metrics.descent) + 10;
}

void BButton::Draw(BRect) {
  const BRect bounds = Bounds();
  const bool pressed = Value() == B_CONTROL_ON;
  const rgb_color top = pressed ? kButtonPressedTop : kButtonTop;
  const rgb_color bottom = pressed ? kButtonPressedBottom : kButtonBottom;
  // What shows in the corners: the parent's colour, as the view itself draws nothing there.
  const rgb_color behind = Parent() ? Parent()->ViewColor() : B_DEFAULT_VIEW_COLOR;
  const rgb_color backdrop = behind == B_TRANSPARENT_COLOR ? B_DEFAULT_VIEW_COLOR : behind;

  FillGradient(this, bounds.InsetByCopy(1, 1), top, bottom);
  const rgb_color border = !IsEnabled()                 ? kButtonBorderDisabled
                           : (IsDefault() || IsFocus()) ? kHighlight
                                                        : kButtonBorder;
  StrokeSoftRect(this, bounds, border, Mix(border, backdrop, 0.6f));
  if (IsEnabled() && (IsDefault() || IsFocus())) {
    // A second, inner ring marks the default button without shrinking its label.
    SetHighColor(Mix(kHighlight, top, 0.55f));
    StrokeRect(bounds.InsetByCopy(1, 1));
  } else if (!pressed) {
    // A bright inner top edge gives the raised look.
    SetHighColor(make_color(255, 255, 255));
    StrokeLine(BPoint(1, 1), BPoint(bounds.right - 1, 1));
  }

  BRect labelRect = bounds;
  if (pressed) labelRect.OffsetBy(0, 1);
  const rgb_color labelBehind = Mix(top, bottom, 0.5f);
  DrawCentredText(this, Label(), labelRect, IsEnabled() ? kText : kTextDisabled, labelBehind);
}

void BButton::MouseDown(BPoint) {
  if (!IsEnabled() || !Window()) return;
  fTracking = true;
  // Keep the pointer until the release, wherever it goes.
  Window()->SetMouseEventTarget(this);
  SetValue(B_CONTROL_ON);
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*) {
  if (!fTracking) return;
  SetValue(Bounds().Contains(where) ? B_CONTROL_ON : B_CONTROL_OFF);
}

void BButton::MouseUp(BPoint where) {
  if (!fTracking) return;
  EndTracking();
  SetValue(B_CONTROL_OFF);
  if (Bounds().Contains(where) && !IsHidden()) Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes) {
  if (numBytes == 1 && (bytes[0] == B_SPACE || bytes[0] == B_ENTER) && IsEnabled()) Invoke();
}

void BButton::SetEnabled(bool enabled) {
  if (!enabled && fTracking) {
    EndTracking();
    SetValue(B_CONTROL_OFF);
  }
  BControl::SetEnabled(enabled);
}

void BButton::MakeFocus(bool focus) {
  BControl::MakeFocus(focus);
  Invalidate();
}

void BButton::DetachedFromWindow() {
  if (fTracking) EndTracking();
  BControl::DetachedFromWindow();
}

void BButton::EndTracking() {
  fTracking = false;
  if (Window() && Window()->MouseEventTarget() == this) Window()->SetMouseEventTarget(nullptr);
}
