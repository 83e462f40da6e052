/*
 * Looks up engine class objects through a table of installable accessors, so that core code can
 * test objects against them.
 */
#include "core/object/EngineClassHooks.h"
#include "core/object/Class.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA UClass* (*EngineClassAccessors[ENGINE_ClassCount])() = {};

UClass* GetEngineClass(EEngineClass Which)
{
	if (Which < 0 || Which >= ENGINE_ClassCount || !EngineClassAccessors[Which])
		return nullptr;
	return EngineClassAccessors[Which]();
}

bool IsEngineClassInstance(const UObject* Object, EEngineClass Which)
{
	// A class without an accessor comes back null, and the answer is then false.
	UClass* Class = GetEngineClass(Which);
	return Object && Class && Object->IsA(Class);
}
