// Calls back onto the UI thread through Qt's event queue. Tasks posted from
// any thread run later, in order, on the UI thread; once this object has
// gone, tasks still queued are dropped instead of running on a dead owner.
#pragma once

#include <functional>
#include <memory>

#include "base/run_seams.h"

namespace tonvik {

class QtUiThread : public UiThread {
public:
  QtUiThread();  // on the UI thread
  ~QtUiThread() override;

  void post(std::function<void()> task) override;  // any thread

  // A way to post that may outlive this object, for a worker that can
  // finish after its owner has gone: once the QtUiThread is destroyed its
  // posts are dropped. Any thread.
  class Poster : public UiThread {
  public:
    void post(std::function<void()> task) override;

  private:
    friend class QtUiThread;
    struct Shared;
    explicit Poster(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<Shared> shared_;
  };
  Poster poster() const { return Poster(shared_); }

private:
  using Shared = Poster::Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace tonvik
