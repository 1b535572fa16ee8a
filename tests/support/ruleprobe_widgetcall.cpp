// Built as a file of the rules by a test of its own (tests/CMakeLists.txt): it compiles, for
// it declares what it calls itself, and must not link.
class QWidget;
class QApplication {
public:
    static QWidget* activeWindow();
};

bool aWindowIsActive() { return QApplication::activeWindow() != nullptr; }
