#include "core/files/FileManager.h"
#include "engine/render/Canvas.h"
#include "frontend/MenuManager.h"
