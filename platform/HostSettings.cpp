/*
 * Reads settings from the environment; the number reader fetches its text through the plain reader
 * and hands what it refuses to the warning, which remembers across threads what it has already
 * reported.
 */
#include "platform/HostSettings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

const char* PlatformGetSetting(const char* Name)
{
	return Name && *Name ? getenv(Name) : nullptr;
}

void PlatformWarnRefusedSetting(const char* Name, const char* Text, const char* Form)
{
	static std::mutex Lock;
	static std::set<std::string> Named;
	{
		std::lock_guard<std::mutex> Guard(Lock);
		// The key is NAME or NAME=TEXT, so a changed text is reported again.
		if (!Named.insert(std::string(Name) + (Text ? "=" : "") + (Text ? Text : "")).second)
			return;
	}
	if (Text)
		fprintf(stderr, "The setting %s=\"%s\" is not %s; it is not used\n", Name, Text, Form);
	else
		fprintf(stderr, "The setting %s is not %s; it is not used\n", Name, Form);
	fflush(stderr);
}

bool PlatformNumberSetting(const char* Name, int Min, int Max, int& Out)
{
	const char* Text = PlatformGetSetting(Name);
	if (!Text || !*Text)
		return false;
	const char* At = Text;
	const bool Negative = *At == '-' && Min < 0;
	if (Negative)
		At++;
	long long Value = 0;
	// A lone "-" has no digit left here and is refused.
	bool Fits = *At != 0;
	for (; *At && Fits; At++)
	{
		Fits = *At >= '0' && *At <= '9';
		Value = Value * 10 + (*At - '0');
		// Stopping past the int range keeps Value far from overflow, however many digits follow.
		Fits = Fits && Value <= 0x7FFFFFFFLL;
	}
	if (Negative)
		Value = -Value;
	if (!Fits || Value < Min || Value > Max)
	{
		const std::string Form = "a whole number from " + std::to_string(Min) + " to " + std::to_string(Max);
		PlatformWarnRefusedSetting(Name, Text, Form.c_str());
		return false;
	}
	Out = (int)Value;
	return true;
}
