#pragma once

// The device library is built with hidden symbols; only what the program may call is exported.
#define TARN_EXPORT __attribute__((visibility("default")))
