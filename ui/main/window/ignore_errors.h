#pragma once
// Runs a step whose data-set or file errors the window ignores (a click, a
// key, a lock or a footer step on a table that failed): the caller goes on
// as if the step were done. True when the step ran to its end.

namespace ui {

template <typename Step>
bool IgnoringErrors(Step step) {
  try {
    step();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace ui
