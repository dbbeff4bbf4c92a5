/*
 * Defines the log category that UE_LOG calls naming LogVordel write to.
 */
#include "OrvalindeVordel.h"

DEFINE_LOG_CATEGORY(LogVordel, Log);
