/*
 * Converts between records that own their storage and a view that only points at them.
 */
#include "core/records_view.h"

// The view borrows the set's strings and vectors, so it must not outlive the set or a change to
// it.
RecordsView RecordSet::view() const {
  RecordsView v;
  v.model = model;
  v.id = id.c_str();
  v.values = values;
  v.sampleRate = sampleRate;
  v.unit = unit;
  v.count = count();
  v.clocks = clocks.data();
  auto channel = [this](int c) {
    // A channel shorter than the clocks is shown as absent, so readers can index it up to count.
    return channels[c].size() >= clocks.size() && !channels[c].empty() ? channels[c].data() : nullptr;
  };
  v.tem = channel(0);
  v.tem2 = channel(1);
  v.rh = channel(2);
  return v;
}

RecordSet RecordSet::copyOf(const RecordsView& records) {
  RecordSet set;
  set.model = records.model;
  set.id = records.id != nullptr ? records.id : "";
  set.values = records.values;
  set.sampleRate = records.sampleRate;
  set.unit = records.unit;
  // Without clocks nothing is copied; otherwise each channel present must hold at least this many
  // values.
  const int n = records.count > 0 && records.clocks != nullptr ? records.count : 0;
  set.clocks.assign(records.clocks, records.clocks + n);
  const double* channels[3] = {records.tem, records.tem2, records.rh};
  for (int c = 0; c < 3; ++c)
    if (channels[c] != nullptr) set.channels[c].assign(channels[c], channels[c] + n);
  return set;
}
