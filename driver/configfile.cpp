// Placeholder until the settings file is read and written.
#include "config.h"

void Config::loadConfig() {}
void Config::writeConfig() {}
void createConfig() { if (!g_config) g_config = new Config; }
void releaseConfig() { delete g_config; g_config = nullptr; }
