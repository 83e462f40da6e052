#pragma once
#include "core/object/Class.h"

// IMPLEMENT_CLASS for a class whose new instances get more than the C++
// constructor gives them: after the in-place construction (which keeps
// the property values object creation filled in) the class's static
// AddConstructed(UObject*) runs on the new instance.
#define IMPLEMENT_CLASS_ADDING(TClass, TPackage, TNameText, TFlags) \
	ENGINE_IMAGE_DATA UClass* TClass::PrivateStaticClass = nullptr; \
	UClass* TClass::RegisterStaticClass() \
	{ \
		return RegisterNativeClass(sizeof(TClass), TFlags, TNameText, TPackage, "System", &TClass::ConstructInPlace, &UObject::StaticConstructor, \
			&PrivateStaticClass); \
	} \
	void TClass::InitStaticClass() \
	{ \
		LinkNativeClass(PrivateStaticClass, TClass::SuperType::GetClassObject(), TClass::WithinClass::GetClassObject()); \
	} \
	void TClass::ConstructInPlace(void* Memory) \
	{ \
		if (!Memory) \
			return; \
		InPlaceConstructObject(Memory, [](void* M) { new (M) TClass(); }); \
		TClass::AddConstructed((UObject*)Memory); \
	}
