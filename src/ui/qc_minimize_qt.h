// Keeps a shown window minimized while a long series of changes runs (a
// status file loading), so that it is not redrawn step by step. Pending
// events run once the window is minimized, and the window is restored when
// the guard ends, whatever happened meanwhile. A hidden window is left alone.
//
//   {
//       MinimizedWhileLoading minimized(window);
//       ... load ...
//   }   // restored here, also when loading threw
#pragma once

#include <Qt>

class QWidget;

namespace qc {

class MinimizedWhileLoading {
  public:
    explicit MinimizedWhileLoading(QWidget& window);
    ~MinimizedWhileLoading();
    MinimizedWhileLoading(const MinimizedWhileLoading&) = delete;
    MinimizedWhileLoading& operator=(const MinimizedWhileLoading&) = delete;

    // Restores the window now; the guard then has nothing left to do.
    void Restore();

  private:
    QWidget* window_ = nullptr;  // null when nothing is to be restored
    Qt::WindowStates previous_;
};

}  // namespace qc
