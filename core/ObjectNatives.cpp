#include "core/CoreClasses.h"

namespace
{
	// The rows of UObject's natives; the virtual machine's natives add
	// theirs here.
	FNativeRow ObjectNatives[] = {
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindObjectNative(const TCHAR* Name)
{
	return FindNativeRow(ObjectNatives, Name);
}
