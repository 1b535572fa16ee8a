// Built as a file of the rules by a test of its own (tests/CMakeLists.txt): it must not compile.
#include <QtWidgets/QWidget>

bool aWidgetIsAWindow(const QWidget& w) { return w.isWindow(); }
