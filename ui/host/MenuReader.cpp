/*
 * Directs the pool requests for images, image elements and rectangle shapes to the menus' own
 * classes and leaves other kinds to the base reader.
 */
#include "ui/host/MenuReader.h"
#include "ui/base/ClassPool.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuImage.h"

OrvelClassPool& FMenuReader::GetPool(INT Pool)
{
	switch (Pool)
	{
	case ORVEL_POOL_IMAGES:
		return FMenuImage::Pool;
	case ORVEL_POOL_IMAGE_ELEMENTS:
		return FMenuImageElement::Pool;
	case ORVEL_POOL_RECT_SHAPES:
		return FMenuRectShapeElement::Pool;
	default:
		return OrvelReader::GetPool(Pool);
	}
}
