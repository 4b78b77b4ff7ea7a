// Painting the high-score view: the shaded frame, the ten rows, the title and the new-score banner.
#include "toolkit/app/Catalog.h"
#include "toolkit/drawing/BFont.h"
#include "toolkit/support/BString.h"
#include "views/ScoreView.h"

// Paints the table from the rows in memory, then, while a name entry is open, the offered score
// below them. The banner sets its own size because the table's painting ends by putting the plain
// font back.
void ScoreView::Draw(BRect) {
  PrintHighScores();
  if (!fDismissed) {
    MovePenTo(90, 210);
    SetHighColor(0, 0, 0, 255);
    SetFontSize(16);
    // TRANSLATORS: the score follows the trailing spaces.
    DrawString(Catalog::Text("You Have A High Score !!           "));
    BString score;
    score << fNewScore;
    DrawString(score.String());
  }
}

void ScoreView::PrintHighScores() {
  BRect frame = Bounds();
  frame.left += 10;
  frame.top += 40;
  frame.right -= 30;
  frame.bottom -= 150;

  // Seven rings, darkest outside.
  SetHighColor(110, 110, 110, 255);
  StrokeRect(frame, B_SOLID_HIGH);
  for (int k = 1; k <= 6; k++) {
    // Red climbs more slowly than green and blue, so the grey cools inwards: the sixth ring is
    // 152, 170, 170.
    SetHighColor(uint8(110 + 7 * k), uint8(110 + 10 * k), uint8(110 + 10 * k), 255);
    frame.InsetBy(1, 1);
    StrokeRect(frame, B_SOLID_HIGH);
  }

  SetHighColor(0, 0, 0, 255);
  SetFontSize(16);
  for (int32 i = 0; i < kHighScoreRows; i++) {
    // Two columns of five: i = 7 lands at x 320, y 70 + 22 * 2 = 114.
    const float x = i < 5 ? 40 : 320;
    const float y = 70 + 22 * (i % 5);
    MovePenTo(x, y);
    BString number;
    number << int32(i + 1) << ".  ";
    DrawString(number.String());
    DrawString(fScores[i].name);
    MovePenTo(x + 150, y);
    BString score;
    score << fScores[i].score;
    DrawString(score.String());
  }

  SetFont(be_bold_font, B_FONT_ALL);
  SetFontSize(30);
  MovePenTo(210, 30);
  SetHighColor(100, 100, 250, 255);
  DrawString(Catalog::Text("High Scores"));

  // The view keeps its font between updates and the rows set only a size, so without this they
  // would turn bold at the next painting.
  SetFont(be_plain_font, B_FONT_ALL);
}
