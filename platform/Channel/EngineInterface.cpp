/*
 * Defines the single engine instance that the header declares extern.
 */
#include "Channel/EngineInterface.h"

EngineInterface globalEngine;
