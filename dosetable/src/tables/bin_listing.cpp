/*
 * Lists every bin of every tally in one MCNP output as CSV lines. The header comes from its own
 * function and binListing returns lines only, so the listings of several outputs can follow one
 * header. Both functions must keep the same nineteen columns in the same order.
 */
#include "dosetable/bin_listing.h"

#include "workdir/csv_table.h"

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
    // The fields shared by a tally's bins are built once, before and after the bin's own. head
    // ends with a comma and tail starts with one, so the bin fields between them need no outer
    // commas.
    const std::string head = workdir::csvField(output.file) + "," + std::to_string(tally.number) +
                             "," + std::to_string(tally.type) + "," +
                             workdir::csvField(tally.particles) + "," +
                             workdir::csvField(tally.units) + ",";
    const std::string tail = "," + workdir::csvField(mcnp::checksVerdict(tally)) + "," +
                             std::to_string(tally.histories) + "," + finished + "," +
                             workdir::csvField(producer) + "\n";
    for (const mcnp::TallyBin& bin : tally.bins) {
      // One text fills two columns, mean and rel_error: 0.0000123457 and 0.0123 give
      // 1.23457e-05,0.0123.
      char numbers[64];
      std::snprintf(numbers, sizeof numbers, "%.5e,%.4f", bin.mean, bin.relativeError);
      // The part column stays blank unless the bin holds the uncollided part.
      text += head + workdir::csvField(bin.label) + "," + (bin.uncollided ? "uncollided" : "") +
              "," + workdir::csvField(bin.user) + "," + workdir::csvField(bin.segment) + "," +
              workdir::csvField(bin.multiplier) + "," + workdir::csvField(bin.cosine) + "," +
              workdir::csvField(bin.energy) + "," + workdir::csvField(bin.time) + "," + numbers +
              tail;
    }
  }
  return text;
}

} // namespace dosetable
