#pragma once
// Helpers for the services tests: a fresh temporary directory and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace eng::testing {

using stackyard_test::LogCapture;
using stackyard_test::TempDir;

}  // namespace eng::testing
