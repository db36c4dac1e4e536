// Runs one call in a forked child and hands back the text it returns, so
// that a call which blocks (on a named pipe, say) or runs away with memory
// fails its test instead of hanging or killing the test program. The child
// can also drop root to "nobody", so that permissions bite in CI.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tonvik::test {

struct ChildOptions {
  // Address space the child may take beyond what it has at the fork; 0
  // for no cap. A read without bound then fails with bad_alloc.
  std::size_t extraMemory = 0;
  // Run as the user "nobody" when started as root.
  bool asNobody = false;
};

struct ChildRun {
  bool finished = false;  // the call returned within the (generous) time
  std::string text;       // what it returned, or why it did not finish
};

ChildRun RunInChild(const std::function<std::string()>& call, const ChildOptions& options = {});

}  // namespace tonvik::test
