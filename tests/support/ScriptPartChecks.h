#pragma once
// Expectations on a native class linked against its script part: the
// class's data size is its member list's, and every named member of the
// list has its property at the member's offset with the member's size (a
// bool at the member's bit).
class UClass;

void ExpectLinkedAtNativeOffsets(UClass* Class);
