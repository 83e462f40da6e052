#pragma once
#include <cstdlib>
#include <string>

// Sets a host setting (an environment variable; null clears it) for one
// scope and puts the earlier value back at its end.
class FSettingScope
{
public:
	FSettingScope(const char* InName, const char* Value) : Name(InName)
	{
		const char* Old = getenv(Name);
		Had = Old != nullptr;
		if (Had)
			Earlier = Old;
		if (Value)
			setenv(Name, Value, 1);
		else
			unsetenv(Name);
	}
	~FSettingScope()
	{
		if (Had)
			setenv(Name, Earlier.c_str(), 1);
		else
			unsetenv(Name);
	}
	FSettingScope(const FSettingScope&) = delete;
	FSettingScope& operator=(const FSettingScope&) = delete;

private:
	const char* Name;
	bool Had = false;
	std::string Earlier;
};
