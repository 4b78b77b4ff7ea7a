// A rectangle of a window that draws itself and takes input; views nest, each in its parent.
#include "toolkit/interface/BView.h"

#include <algorithm>
#include <cstring>

#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/drawing/Canvas.h"

// Keeps a tree of rectangles, each placed relative to its parent, and carries attachment, painting
// and hit-testing through it. Changes to the tree or to a frame end in RequestUpdate on the
// window, which later walks the tree with PaintTree; drawing calls reach a canvas only while
// fCanvas is set during painting. Joining a window takes two passes, AttachTo and then
// CallAllAttached; leaving one takes ForgetView and then DetachFromWindow.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags)
    : BHandler(name), fFrame(frame), fResizingMode(resizingMode), fFlags(flags) {}

BView::~BView() {
  // Leave the tree without hooks: a destructor can no longer reach this view's overrides.
  if (fWindow) {
    // ForgetView finds pointers into this subtree by climbing fParent, so it must run before the
    // children are unlinked below.
    fWindow->ForgetView(this);
    fWindow->RequestUpdate();
  }
  // A top-level view has no parent and is listed by the window itself; a view with neither is in
  // no list.
  std::vector<BView*>* siblings = fParent   ? &fParent->fChildren
                                  : fWindow ? &fWindow->fChildren
                                            : nullptr;
  if (siblings)
    siblings->erase(std::remove(siblings->begin(), siblings->end(), this), siblings->end());
  std::vector<BView*> children;
  // The list is emptied first and each child unlinked before its delete, so the child's own
  // destructor finds no sibling list to edit and no window to call.
  children.swap(fChildren);
  for (BView* child : children) {
    child->fParent = nullptr;
    child->fWindow = nullptr;
    delete child;
  }
}

void BView::AttachedToWindow() {}
void BView::AllAttached() {}
void BView::DetachedFromWindow() {}
void BView::AllDetached() {}
void BView::Draw(BRect) {}
void BView::DrawOverlay() {}
void BView::MouseDown(BPoint) {}
void BView::MouseUp(BPoint) {}
void BView::MouseMoved(BPoint, uint32, const BMessage*) {}
void BView::KeyDown(const char* bytes, int32 numBytes) {
  if (fParent) fParent->KeyDown(bytes, numBytes);
}
void BView::FrameMoved(BPoint) {}
void BView::FrameResized(float, float) {}
void BView::MessageReceived(BMessage* message) { BHandler::MessageReceived(message); }

void BView::MakeFocus(bool focus) {
  // ChangeFocus moves fFocus before it calls MakeFocus(false) on the old view, so that nested call
  // finds another view focused and changes nothing.
  if (fWindow) fWindow->ChangeFocus(this, focus);
}

bool BView::IsFocus() const { return fWindow && fWindow->fFocus == this; }

uint32 BView::Modifiers() const {
  int32 modifiers = 0;
  if (fWindow && fWindow->CurrentMessage())
    fWindow->CurrentMessage()->FindInt32("modifiers", &modifiers);
  return uint32(modifiers);
}

// Parents hear of attachment before their children; AllAttached goes the other way.
void BView::AttachTo(BWindow* window) {
  // Set before the hook runs, so that AttachedToWindow can already use Window().
  fWindow = window;
  SetLooper(window);
  SetNextHandler(fParent ? static_cast<BHandler*>(fParent) : window);
  AttachedToWindow();
  for (BView* child : fChildren) child->AttachTo(window);
}

void BView::CallAllAttached() {
  // Runs once AttachTo has finished with the subtree, so AllAttached is called on a view after its
  // descendants have had both hooks.
  for (BView* child : fChildren) child->CallAllAttached();
  AllAttached();
}

void BView::DetachFromWindow() {
  if (!fWindow) return;
  DetachedFromWindow();
  for (BView* child : fChildren) child->DetachFromWindow();
  AllDetached();
  // Cleared only after both hooks, which can therefore still reach the window.
  fWindow = nullptr;
  SetLooper(nullptr);
  SetNextHandler(fParent);
}

void BView::AddChild(BView* child, BView* before) {
  if (!child || child == this || child->fParent || child->fWindow) return;
  // A null `before`, or one that is not a child here, gives end(): the child is appended and so
  // painted over its siblings.
  auto at = std::find(fChildren.begin(), fChildren.end(), before);
  fChildren.insert(at, child);
  child->fParent = this;
  child->SetNextHandler(this);
  // Without a window the child is only linked; AttachTo reaches it when this view is attached.
  if (fWindow) {
    child->AttachTo(fWindow);
    child->CallAllAttached();
    fWindow->RequestUpdate();
  }
}

bool BView::RemoveChild(BView* child) {
  if (!child || child->fParent != this) return false;
  if (fWindow) {
    fWindow->ForgetView(child);
    child->DetachFromWindow();
    fWindow->RequestUpdate();
  }
  // Looked up only now, because the detach hooks may have changed the list.
  fChildren.erase(std::remove(fChildren.begin(), fChildren.end(), child), fChildren.end());
  child->fParent = nullptr;
  child->SetNextHandler(nullptr);
  return true;
}

bool BView::RemoveSelf() {
  if (fParent) return fParent->RemoveChild(this);
  if (fWindow) return fWindow->RemoveChild(this);
  return false;
}

BView* BView::ChildAt(int32 index) const {
  if (index < 0 || index >= CountChildren()) return nullptr;
  return fChildren[size_t(index)];
}

BView* BView::FindView(const char* name) const {
  // Depth first: a child, then its whole subtree, then the next sibling. This view's own name is
  // not compared.
  for (BView* child : fChildren) {
    if (std::strcmp(child->Name(), name ? name : "") == 0) return child;
    if (BView* found = child->FindView(name)) return found;
  }
  return nullptr;
}

void BView::Show() {
  if (fHideCount == 0) return;
  if (--fHideCount == 0) Invalidate();
}

void BView::Hide() {
  if (++fHideCount == 1) Invalidate();
}

bool BView::IsHidden() const {
  for (const BView* view = this; view; view = view->fParent) {
    if (view->fHideCount > 0) return true;
  }
  return false;
}

// Edges are inclusive: a frame from (10, 20) to (109, 69) gives (0, 0)-(99, 49), which covers 100
// by 50 pixels.
BRect BView::Bounds() const { return BRect(0, 0, fFrame.Width(), fFrame.Height()); }

void BView::MoveTo(BPoint where) {
  if (where == fFrame.LeftTop()) return;
  // Children need no change, since their frames are relative to this view.
  fFrame.OffsetTo(where.x, where.y);
  FrameMoved(where);
  Invalidate();
}

void BView::MoveBy(float dx, float dy) { MoveTo(fFrame.LeftTop() + BPoint(dx, dy)); }

void BView::ResizeTo(float width, float height) {
  if (width == fFrame.Width() && height == fFrame.Height()) return;
  fFrame.right = fFrame.left + width;
  fFrame.bottom = fFrame.top + height;
  FrameResized(width, height);
  Invalidate();
}

void BView::ResizeBy(float dw, float dh) { ResizeTo(fFrame.Width() + dw, fFrame.Height() + dh); }

BPoint BView::ConvertToParent(BPoint point) const { return point + fFrame.LeftTop(); }
BPoint BView::ConvertFromParent(BPoint point) const { return point - fFrame.LeftTop(); }
BRect BView::ConvertToParent(BRect rect) const {
  return rect.OffsetByCopy(fFrame.left, fFrame.top);
}
BRect BView::ConvertFromParent(BRect rect) const {
  return rect.OffsetByCopy(-fFrame.left, -fFrame.top);
}

BPoint BView::ConvertToWindow(BPoint point) const {
  // Adds each frame origin on the way up: with this view at (5, 5) in a top-level parent at (10,
  // 20), the point (1, 1) becomes (6, 6), then (16, 26).
  for (const BView* view = this; view; view = view->fParent) point = view->ConvertToParent(point);
  return point;
}

BPoint BView::ConvertFromWindow(BPoint point) const {
  // The conversion is a pure shift, so subtracting this view's origin in the window undoes it.
  return point - ConvertToWindow(BPoint(0, 0));
}

BRect BView::ConvertToWindow(BRect rect) const {
  const BPoint origin = ConvertToWindow(BPoint(0, 0));
  return rect.OffsetByCopy(origin.x, origin.y);
}

BRect BView::ConvertFromWindow(BRect rect) const {
  const BPoint origin = ConvertToWindow(BPoint(0, 0));
  return rect.OffsetByCopy(-origin.x, -origin.y);
}

void BView::GetMouse(BPoint* location, uint32* buttons, bool) {
  if (location) *location = fWindow ? ConvertFromWindow(fWindow->fMouse) : BPoint();
  if (buttons) *buttons = fWindow ? fWindow->fButtons : 0;
}

void BView::Invalidate() {
  if (fWindow) fWindow->RequestUpdate();
}

// Not clipped to the view: an overlay view draws outside its bounds.
void BView::Invalidate(BRect rect) {
  if (fWindow) fWindow->RequestUpdate(ConvertToWindow(rect));
}

void BView::SetViewColor(rgb_color color) {
  if (color == fViewColor) return;
  fViewColor = color;
  // PaintTree fills with this colour, so a change must repaint; the high and low colours wait for
  // the next Draw.
  Invalidate();
}

void BView::SetFont(const BFont* font, uint32 mask) {
  if (!font) return;
  const bool face = mask & (B_FONT_FAMILY_AND_STYLE | B_FONT_FACE);
  const bool size = mask & B_FONT_SIZE;
  // Whatever the mask leaves out is taken from the current font. Nothing is repainted here.
  fFont = BFont(face ? font->GetFace() : fFont.GetFace(), size ? font->Size() : fFont.Size());
}

float BView::StringWidth(const char* text) const { return text ? fFont.StringWidth(text) : 0; }

float BView::StringWidth(const char* text, int32 length) const {
  return text ? fFont.StringWidth(text, length) : 0;
}

void BView::GetFontHeight(font_height* height) const { fFont.GetHeight(height); }

void BView::PaintTree(Canvas& canvas) {
  if (fHideCount > 0) return;
  canvas.Save();
  canvas.Translate(fFrame.left, fFrame.top);
  // Bounds() is in this view's coordinates, so the clip must follow the translation.
  canvas.ClipTo(Bounds());
  // An invalid clip means that the update misses this view, and its children with it, as they are
  // clipped to it.
  if (canvas.Clip().IsValid()) {
    if (fViewColor != B_TRANSPARENT_COLOR) canvas.FillRect(Bounds(), fViewColor);
    fCanvas = &canvas;
    Draw(Bounds());
    // Cleared before the children paint, so each view draws only during its own turn.
    fCanvas = nullptr;
    for (BView* child : fChildren) child->PaintTree(canvas);
  }
  canvas.Restore();
}

BView* BView::ViewAt(BPoint where) {
  if (fHideCount > 0 || !Bounds().Contains(where)) return nullptr;
  // Children are painted first to last, so the topmost one is asked first.
  for (auto it = fChildren.rbegin(); it != fChildren.rend(); ++it) {
    if (BView* view = (*it)->ViewAt(where - (*it)->fFrame.LeftTop())) return view;
  }
  return this;
}

rgb_color BView::PatternColor(const pattern& p) const {
  // Patterns are not tiled: a single non-zero byte selects the solid high colour.
  for (uint8 byte : p.data) {
    if (byte != 0) return fHighColor;
  }
  return fLowColor;
}

void BView::StrokeLine(BPoint to, pattern p) { StrokeLine(fPen, to, p); }

void BView::StrokeLine(BPoint from, BPoint to, pattern p) {
  if (!fCanvas) return;
  fCanvas->StrokeLine(from, to, fPenSize, PatternColor(p));
  // The pen moves only when the line is really drawn; outside painting it stays put.
  fPen = to;
}

void BView::StrokeRect(BRect rect, pattern p) {
  if (fCanvas) fCanvas->StrokeRect(rect, fPenSize, PatternColor(p));
}

void BView::FillRect(BRect rect, pattern p) {
  if (fCanvas) fCanvas->FillRect(rect, PatternColor(p));
}

void BView::DrawString(const char* text) { DrawString(text, fPen); }

void BView::DrawString(const char* text, BPoint where) {
  DrawString(text, text ? int32(std::strlen(text)) : 0, where);
}

void BView::DrawString(const char* text, int32 length) { DrawString(text, length, fPen); }

void BView::DrawString(const char* text, int32 length, BPoint where) {
  if (!fCanvas || !text || length <= 0) return;
  // Stops at `length` or an earlier terminator: "abc" with length 10 gives 3 bytes, with length 2
  // gives 2.
  const size_t bytes = strnlen(text, size_t(length));
  fPen = where;
  fPen.x += fCanvas->DrawString(text, bytes, where, fFont, fHighColor, fLowColor);
}

// The lone char has no terminator; the length of 1 keeps strnlen from reading past it.
void BView::DrawChar(char c) { DrawString(&c, 1, fPen); }

void BView::DrawChar(char c, BPoint where) { DrawString(&c, 1, where); }
