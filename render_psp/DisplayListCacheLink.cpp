/*
 * Defines the global pointer to the display-list cache.
 */
#include "render_psp/DisplayListCacheLink.h"
#include "platform/ImageSection.h"

// LoadDisplayListCache sets it only after a successful load.
ENGINE_IMAGE_DATA FDisplayListCacheLink* DisplayListCache = nullptr;
