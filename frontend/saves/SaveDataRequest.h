#pragma once
#include "core/base/Types.h"

// The system's save-data dialog as the profile store drives it: one
// request at a time over a 256-byte record (bytes 36 to 255 travel), its
// state read once a frame. The launcher installs its request
// (launch/FrontEndHostLink.cpp); until then the default starts nothing and
// stays idle.
//
// The starts answer 1 when the dialog started, 0 when not; the record must
// stay unchanged until the state has left 0.
class FSaveDataRequest
{
public:
	virtual ~FSaveDataRequest() = default;

	// The title identifier, the save's title and the dialog's language;
	// the request goes back to idle.
	virtual void SetRequest(const TCHAR* TitleId, const TCHAR* Title, INT Language)
	{
		(void)TitleId, (void)Title, (void)Language;
	}
	// Loads the request's save into the record.
	virtual UBOOL Load(BYTE* Record)
	{
		(void)Record;
		return 0;
	}
	// Lists the saves "0" to "4" and loads the chosen one.
	virtual UBOOL ListLoad(BYTE* Record)
	{
		(void)Record;
		return 0;
	}
	// Lists the saves (a free slot as a new save) and writes the chosen one.
	virtual UBOOL ListSave(BYTE* Record)
	{
		(void)Record;
		return 0;
	}
	// The same offering only the names no save holds yet, so that the save
	// is a new one and never goes over one of the stick's saves; with every
	// name taken it ends as failed and writes nothing.
	virtual UBOOL ListSaveNew(BYTE* Record)
	{
		(void)Record;
		return 0;
	}
	// The system's deletion dialog.
	virtual UBOOL Delete() { return 0; }
	// The stick's free space and the save's size.
	virtual UBOOL QuerySizes() { return 0; }
	// Lists the game's saves and takes the newest as the request's save.
	virtual UBOOL FindNewest(BYTE* Record)
	{
		(void)Record;
		return 0;
	}
	// Pumps a running dialog; once a frame.
	virtual void Update() {}
	// 0 running, 1 idle, 2 done, 3 backed out, 4 failed, 5 no memory stick,
	// 6 not enough space, 7 damaged data, 8 any other result.
	virtual INT GetState() { return 1; }
	virtual UBOOL IsReady() { return 1; }
};

// The request in use; never null.
extern FSaveDataRequest* SaveDataRequest;
// Installs a request; null puts the do-nothing default back.
void SetSaveDataRequest(FSaveDataRequest* Request);
