/*
 * Turns read results into comma-separated text, one row for each tally bin. The fields shared by a
 * tally's bins are built once as the row's head and tail, and the inner loop puts the bin's own
 * fields between them. The header and the rows are written separately, so their column orders must
 * be changed together.
 */
#include "dosetable/bin_listing.h"

#include "dosetable/table_files.h"
#include "mcnp/results.h"

#include <cstdio>

namespace dosetable {

std::string binListingHeader() {
  return "file,tally,type,particle,units,bin,part,user,segment,multiplier,cosine,energy,time,"
         "mean,rel_error,checks,histories,finished,producer\n";
}

std::string binListing(const mcnp::McnpOutput& output) {
  std::string text;
  const std::string finished = output.finished() ? "yes" : "no";
  const std::string producer = mcnp::producerText(output.producer);
  for (const mcnp::Tally& tally : output.tallies) {
    const std::string head = csvField(output.file) + "," + std::to_string(tally.number) + "," +
                             std::to_string(tally.type) + "," + csvField(tally.particles) + "," +
                             csvField(tally.units) + ",";
    const std::string tail = "," + csvField(mcnp::checksVerdict(tally)) + "," +
                             std::to_string(tally.histories) + "," + finished + "," +
                             csvField(producer) + "\n";
    for (const mcnp::TallyBin& bin : tally.bins) {
      char numbers[64];
      // Fills two columns at once: a mean of 0.0000123456 with an error of 0.03 becomes
      // 1.23456e-05,0.0300.
      std::snprintf(numbers, sizeof numbers, "%.5e,%.4f", bin.mean, bin.relativeError);
      text += head + csvField(bin.label) + "," + (bin.uncollided ? "uncollided" : "") + "," +
              csvField(bin.user) + "," + csvField(bin.segment) + "," + csvField(bin.multiplier) +
              "," + csvField(bin.cosine) + "," + csvField(bin.energy) + "," + csvField(bin.time) +
              "," + numbers + tail;
    }
  }
  return text;
}

} // namespace dosetable
