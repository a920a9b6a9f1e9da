// The console's own worker threads, for its long jobs: decoding pictures,
// laying out the Markdown preview, reading the trusted roots.
//
//   QtConcurrent::run(workers(), [bytes] { return decode(bytes); });
//
// Not QThreadPool::globalInstance(): Qt's painting splits a large fill or an
// image conversion into parts, runs them on the global pool and waits for
// them on the UI thread. Long jobs there would make every such paint wait
// until one of them ends; here they never stand in its way.
#pragma once

class QThreadPool;

namespace qor {

// Created on first use; its jobs are waited for when the application ends.
QThreadPool* workers();

}  // namespace qor
