// A menu item drawn as a thin line between groups of items; it cannot be chosen.
#pragma once

#include "toolkit/interface/BMenuItem.h"

class BSeparatorItem : public BMenuItem {
public:
  BSeparatorItem();
  ~BSeparatorItem() override;

  bool IsSeparator() const override { return true; }
  void SetEnabled(bool enabled) override;

protected:
  void DrawContent(BView* view, BRect frame, bool highlighted, bool inBar) const override;
  void GetContentSize(float* width, float* height, bool inBar) const override;
};
