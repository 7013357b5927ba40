#pragma once
// The widgets behind the field seams live on the floor under every window (base/ui).
#include "base/ui/WidgetFields.h"
