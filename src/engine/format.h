#pragma once

#include "number/printing.h"
