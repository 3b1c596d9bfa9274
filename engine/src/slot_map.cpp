/*
 * Hands out slot generations, process-wide and counting up from 1.
 */
#include "engine/slot_map.h"

namespace eng {

namespace {
uint64_t g_nextGeneration = 1;
}  // namespace

uint64_t NextSlotGeneration() { return g_nextGeneration++; }

}  // namespace eng
