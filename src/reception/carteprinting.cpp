#include "reception/carteprinting.h"

// Filled in with the printouts; until then the keys do nothing.
void printCarteScreen(QWidget&) {}
void printCartePhotos(QWidget&, const std::array<QImage, 3>&) {}
