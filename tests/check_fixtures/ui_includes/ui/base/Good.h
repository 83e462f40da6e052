#pragma once
#include "core/base/Types.h"
#include "core/base/Memory.h"
#include "core/containers/CString.h"
#include "core/base/BuildConfig.h"
#include "platform/ImageSection.h"
#include "ui/base/Other.h"
#include <vector>
#include <cmath>
/* #include "frontend/MenuManager.h" */
