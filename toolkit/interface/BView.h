// A rectangle of a window that draws itself and takes input; views nest, each in its parent.
#pragma once

#include <vector>

#include "toolkit/drawing/BFont.h"
#include "toolkit/app/BHandler.h"
#include "toolkit/support/BPoint.h"
#include "toolkit/support/BRect.h"
#include "toolkit/support/InterfaceDefs.h"

class BMessage;
class BWindow;
class Canvas;

// Coordinates start at the frame's origin: Bounds() is (0, 0)-(frame width, frame height).
// A view is drawn clipped to its parent and to the window. Drawing calls work only while the
// window paints the view (in Draw or DrawOverlay); at other times they do nothing, but the
// drawing state (colours, pen, font) is kept from one update to the next.
class BView : public BHandler {
public:
  BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
  // Deletes the children.
  ~BView() override;

  // Hooks.
  virtual void AttachedToWindow();
  virtual void AllAttached();
  virtual void DetachedFromWindow();
  virtual void AllDetached();
  // `updateRect` is always the whole of Bounds(). An update whose marked parts all lie
  // outside the view does not call it at all, so what it prints it prints once per update
  // that reaches the view.
  virtual void Draw(BRect updateRect);
  // Drawn after every view, not clipped to the view, while the window names this view its overlay view.
  virtual void DrawOverlay();
  virtual void MouseDown(BPoint where);
  virtual void MouseUp(BPoint where);
  virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
  // A key for the focus view; the default hands it on to the parent view, so that a view
  // hears the keys its children do not use.
  virtual void KeyDown(const char* bytes, int32 numBytes);
  virtual void FrameMoved(BPoint newPosition);
  virtual void FrameResized(float newWidth, float newHeight);
  virtual void MakeFocus(bool focus = true);
  void MessageReceived(BMessage* message) override;

  bool IsFocus() const;
  // The modifier keys held with the key or press being handled; 0 outside one.
  uint32 Modifiers() const;
  BWindow* Window() const { return fWindow; }
  BView* Parent() const { return fParent; }

  // The view owns its children from here on. `before` puts the child ahead of that sibling.
  void AddChild(BView* child, BView* before = nullptr);
  // Detaches the child without deleting it; false when it is not a child of this view.
  bool RemoveChild(BView* child);
  // Removes this view from its parent or window.
  bool RemoveSelf();
  BView* ChildAt(int32 index) const;
  int32 CountChildren() const { return int32(fChildren.size()); }
  BView* FindView(const char* name) const;

  // Counted: hidden twice needs two Show() calls; Show() on a shown view does nothing.
  virtual void Show();
  virtual void Hide();
  // True also while an ancestor is hidden.
  bool IsHidden() const;

  BRect Bounds() const;
  BRect Frame() const { return fFrame; }
  void MoveTo(BPoint where);
  void MoveTo(float x, float y) { MoveTo(BPoint(x, y)); }
  void MoveBy(float dx, float dy);
  void ResizeTo(float width, float height);
  void ResizeBy(float dw, float dh);

  uint32 Flags() const { return fFlags; }
  void SetFlags(uint32 flags) { fFlags = flags; }
  uint32 ResizingMode() const { return fResizingMode; }
  void SetResizingMode(uint32 mode) { fResizingMode = mode; }

  BPoint ConvertToParent(BPoint point) const;
  BRect ConvertToParent(BRect rect) const;
  BPoint ConvertFromParent(BPoint point) const;
  BRect ConvertFromParent(BRect rect) const;
  BPoint ConvertToWindow(BPoint point) const;
  BRect ConvertToWindow(BRect rect) const;
  BPoint ConvertFromWindow(BPoint point) const;
  BRect ConvertFromWindow(BRect rect) const;

  // Where the pointer was last seen, in this view's coordinates, and the buttons held.
  void GetMouse(BPoint* location, uint32* buttons, bool checkMessageQueue = true);

  // Marks the window for an update after the message being handled (window locked; does
  // nothing before the view is in a window, or while the window paints). Several calls
  // make one update. Invalidate() repaints the whole window; Invalidate(rect) only what lies
  // under `rect` (this view's coordinates), with every view there drawn clipped to it.
  void Invalidate();
  void Invalidate(BRect rect);

  // Drawing state.
  void SetViewColor(rgb_color color);
  void SetViewColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
    SetViewColor(make_color(r, g, b, a));
  }
  rgb_color ViewColor() const { return fViewColor; }
  void SetHighColor(rgb_color color) { fHighColor = color; }
  void SetHighColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) {
    fHighColor = make_color(r, g, b, a);
  }
  rgb_color HighColor() const { return fHighColor; }
  void SetLowColor(rgb_color color) { fLowColor = color; }
  void SetLowColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { fLowColor = make_color(r, g, b, a); }
  rgb_color LowColor() const { return fLowColor; }
  void SetPenSize(float size) { fPenSize = size; }
  float PenSize() const { return fPenSize; }
  void MovePenTo(BPoint where) { fPen = where; }
  void MovePenTo(float x, float y) { fPen = BPoint(x, y); }
  void MovePenBy(float dx, float dy) { fPen += BPoint(dx, dy); }
  BPoint PenLocation() const { return fPen; }
  // With B_FONT_ALL the size comes with the font; B_FONT_SIZE alone takes only the size.
  void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
  void SetFontSize(float size) { fFont.SetSize(size); }
  void GetFont(BFont* font) const { *font = fFont; }
  float StringWidth(const char* text) const;
  float StringWidth(const char* text, int32 length) const;
  void GetFontHeight(font_height* height) const;

  // Primitives, in this view's coordinates, with both ends or edges included. B_SOLID_HIGH
  // draws in the high colour, B_SOLID_LOW in the low colour. Lines move the pen to their end.
  void StrokeLine(BPoint to, pattern p = B_SOLID_HIGH);
  void StrokeLine(BPoint from, BPoint to, pattern p = B_SOLID_HIGH);
  void StrokeRect(BRect rect, pattern p = B_SOLID_HIGH);
  void FillRect(BRect rect, pattern p = B_SOLID_HIGH);
  // Text in the high colour blended towards the low colour, its baseline's left end at the
  // pen (or `where`), which then moves on by the text's width.
  void DrawString(const char* text);
  void DrawString(const char* text, BPoint where);
  void DrawString(const char* text, int32 length);
  void DrawString(const char* text, int32 length, BPoint where);
  void DrawChar(char c);
  void DrawChar(char c, BPoint where);

private:
  friend class BWindow;

  void AttachTo(BWindow* window);
  void DetachFromWindow();
  void CallAllAttached();
  void CallAllDetached();
  // Paints this view and its shown children into the window's canvas; skips them when the
  // canvas's clip (the frame around the marked parts) misses the view.
  void PaintTree(Canvas& canvas);
  // The deepest shown view under `where` (this view's coordinates), or null.
  BView* ViewAt(BPoint where);
  rgb_color PatternColor(const pattern& p) const;

  BRect fFrame;
  uint32 fResizingMode;
  uint32 fFlags;
  BWindow* fWindow = nullptr;
  BView* fParent = nullptr;
  std::vector<BView*> fChildren;
  int32 fHideCount = 0;

  Canvas* fCanvas = nullptr;  // set only while the window paints this view
  rgb_color fViewColor = B_DEFAULT_VIEW_COLOR;
  rgb_color fHighColor = {0, 0, 0, 255};
  rgb_color fLowColor = {255, 255, 255, 255};
  float fPenSize = 1;
  BPoint fPen;
  BFont fFont;
};
