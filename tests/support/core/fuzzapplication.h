#pragma once

// Once per fuzz program: an offscreen application (widgets, since pages are
// graphics scenes and the player is a widget) when the libFuzzer runtime
// started without one, quiet logging, and the test record kind. CTest's
// corpus replay has made its application already.
void prepareCoreFuzzing();
