/*
 * Keeps the installed system factory in one global pointer, through which paths are made;
 * installing another with SetSystemFactory does not delete the one before.
 */
#include "ui/document/SystemFactory.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelSystemFactory* TheSystemFactory = nullptr;
}

OrvelSystemFactory* GetSystemFactory() { return TheSystemFactory; }

void SetSystemFactory(OrvelSystemFactory* Factory) { TheSystemFactory = Factory; }

void ReleaseSystemFactory()
{
	delete TheSystemFactory;
	TheSystemFactory = nullptr;
}

OrvelPath* OrvelCreatePath(INT Purpose) { return TheSystemFactory ? TheSystemFactory->CreatePath(Purpose) : nullptr; }
