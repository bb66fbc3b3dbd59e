#pragma once

#include <engine/messenger.h>
#include <engine/plugin_channels.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data/shared_data_rig.h"
#include "app/support/demo_start.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "data/printing/printing_provider.h"
#include "rental_rig.h"
#include "features/rentals/rental_note_pdf.h"

namespace demo {

// The composition root of the rental demos: signed in to kOrg with `permissions`, in the
// demo's language, with the bundle's fonts and a printing channel that writes each
// document it is given to DIR/<language>-<job or file name>.pdf, as printing to a file
// would. The channel is the harness's messenger, which outlives the container.
struct RentalRig : shared_data::DataRig, ui_test::PageWindow {
  RentalRig(const Options& options, std::vector<std::string> permissions) {
    messenger.setMethodHandler(
        engine::channels::kPrinting,
        [options](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
          const std::string name =
              method == "sharePdf" ? args.value("fileName", "shared.pdf") : args.value("name", "printed") + ".pdf";
          const auto& bytes = args["document"].get_binary();
          std::ofstream(options.shots + "/" + options.language + "-" + name, std::ios::binary)
              .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
          std::cout << "wrote " << options.language << "-" << name << "\n";
          if (method == "sharePdf") return reply.success(options.shots + "/" + name);
          reply.success(true);
        });
    rental_test::signIn(*this, std::move(permissions), options.language);
    extraOverrides.push_back(
        app::printingClientProvider.overrideWithValue(std::make_shared<const fw::PrintingClient>(messenger)));
    extraOverrides.push_back(
        app::rentalNoteFontDirProvider.overrideWithValue(std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts"));
  }
  ~RentalRig() { close(); }
};

}  // namespace demo
