#include "external/printer_selection.h"
