// Cost of a click and of a key in a text field holding a long text: both should grow with the
// text's length, not with its square.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/interface/BTextControl.h"

namespace {

// A field of the name entry's size, holding `length` characters, with no window around it.
BTextControl* LongField(size_t length) {
  auto* field = new BTextControl(BRect(0, 0, 180, 25), "field", "Enter Your Name", "", nullptr);
  field->SetDivider(80);
  field->SetText(std::string(length, 'm').c_str());
  return field;
}

void BM_ClickInTheField(benchmark::State& state) {
  BTextControl* field = LongField(size_t(state.range(0)));
  for (auto _ : state) field->MouseDown(BPoint(130, 12));
  state.SetComplexityN(state.range(0));
  delete field;
}
BENCHMARK(BM_ClickInTheField)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void BM_TypeAndEraseACharacter(benchmark::State& state) {
  BTextControl* field = LongField(size_t(state.range(0)));
  for (auto _ : state) {
    field->KeyDown("x", 1);
    field->KeyDown("\x08", 1);
  }
  state.SetComplexityN(state.range(0));
  delete field;
}
BENCHMARK(BM_TypeAndEraseACharacter)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
