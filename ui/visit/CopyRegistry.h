#pragma once
#include "ui/base/Allocator.h"
#include "ui/visit/CopyMaker.h"
#include "core/base/Types.h"

#include <functional>
#include <map>

class OrvelProject;
class OrvelSymbol;
class OrvelSymbolHolder;

// The symbol copies of the open documents. A reader hands it every holder
// it reads with the copy-unique flag; at the end of the read (after the
// link and the counting run) MakeCopies gives each such holder a copy of
// its symbol of its own, made in the symbol's document (which may be an
// earlier document), and records the copies under the document whose
// holders caused them, until that document closes. One per runtime (a
// singleton, below), made and destroyed with it.
//
// Only the holders of areas, autonomous areas and buttons are copied; the
// copy-unique flag of a list's, an edit box's or an action's holder is
// kept and does nothing (the counting run, which sizes the class pools
// before the copies are made, follows only area holders).
class OrvelCopyRegistry : public OrvelHeapObject
{
public:
	using FCopiesByDocument = std::map<OrvelProject*, OrvelCopyRecords, std::less<OrvelProject*>, OrvelAllocator<std::pair<OrvelProject* const, OrvelCopyRecords>>>;

	OrvelCopyRegistry() = default;
	OrvelCopyRegistry(const OrvelCopyRegistry&) = delete;
	OrvelCopyRegistry& operator=(const OrvelCopyRegistry&) = delete;

	// Appended in the order the reader meets them.
	void AddPending(OrvelSymbolHolder* Holder);
	// Empties the pending holders (their room kept); a reader starts each
	// document with it.
	void ClearPending();
	// Copies for each pending holder, in order, that is an area's,
	// autonomous area's or button's holder of Document, still has the
	// copy-unique flag and has a document and a symbol; then empties the
	// pending holders. Document gets an entry even when nothing was copied;
	// a second run for one document adds to its entry.
	void MakeCopies(OrvelProject* Document);
	// Releases the copies Document's holders caused, in the order they
	// were made, and erases its entry (nothing without one). Each copy first
	// gives back the instances it shares with its source (their focus
	// neighbours pointed back at the source's instances), then leaves its
	// document and is destroyed with its clones. Released, when given,
	// collects the destroyed copies.
	void ReleaseCopies(OrvelProject* Document, OrvelVector<OrvelSymbol*>* Released = nullptr);
	// Releases the copies that other documents' holders made in Document
	// (a document that is closing); their entries keep the rest.
	void ReleaseCopiesIn(OrvelProject* Document, OrvelVector<OrvelSymbol*>* Released = nullptr);

	// The copies Document caused, or null without an entry.
	const OrvelCopyRecords* FindCopies(const OrvelProject* Document) const;
	INT GetPendingCount() const { return (INT)Pending.size(); }

private:
	void Release(const OrvelCopyRecord& Record, OrvelVector<OrvelSymbol*>* Released);

	OrvelVector<OrvelSymbolHolder*> Pending;
	FCopiesByDocument Copies;
};

OrvelCopyRegistry* GetCopyRegistry();
// Makes the registry (replacing one there was) and answers it.
OrvelCopyRegistry* CreateCopyRegistry();
void DestroyCopyRegistry();
