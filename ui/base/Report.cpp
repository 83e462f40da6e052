/*
 * Stores one hook and forwards refusals to it.
 */
#include "ui/base/Report.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelReportHook TheReportHook = nullptr;
}

void SetReportHook(OrvelReportHook Hook) { TheReportHook = Hook; }

OrvelReportHook GetReportHook() { return TheReportHook; }

void OrvelReport(const char* Kind, const char* File, INT Offset, const char* Reason)
{
	// Null strings become "", so the hook can read all three without checks.
	if (TheReportHook)
		TheReportHook(Kind ? Kind : "", File ? File : "", Offset, Reason ? Reason : "");
}
