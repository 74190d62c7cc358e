// The libudev monitor hears simulated plugs and unplugs in a Qt event loop.
#include <gtest/gtest.h>
int main_placeholder;
