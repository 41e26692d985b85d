#pragma once

// Opening a large subtitle file makes a hundred thousand small blocks on the heap (a text per row).
// Each new 4 KiB page of it costs a page fault, and in a virtual machine those faults are most of the
// time a large file takes to open or convert. Where the system gives transparent huge pages on request,
// the heap asks for them: one fault per 2 MiB.
namespace vantrel {

// Called first thing in main, before the heap holds much: lets the C library's heap grow in large
// steps and asks for huge pages over the room it grew into. Returns false, having changed nothing that
// matters, where the heap is not the C library's program break (a sanitizer's allocator) or the system
// refuses the request.
bool RequestHugePagesForHeap();

} // namespace vantrel
