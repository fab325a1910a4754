// An icon that is made when it is first drawn or measured. Qt's styles read
// their standard icons from image files, and the first such read loads every
// image format plugin; a widget that asks for an icon it may never show (the
// menu bar's overflow button) should not pay for that at start-up.
//
//   QIcon icon = DeferredIcon([style] { return style->standardIcon(...); });
#pragma once

#include <QIcon>
#include <functional>

namespace qc {

// The icon `make` returns, made at the first use. It counts as not null
// before then.
QIcon DeferredIcon(std::function<QIcon()> make);

}  // namespace qc
