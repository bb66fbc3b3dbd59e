#include "db/database.h"

namespace fw {

Database::Database(std::string path, DatabaseOptions options)
    : path_(path), worker_(std::make_shared<DbWorker>(std::move(path), std::move(options))) {}

std::unique_ptr<Database> Database::open(std::string path, std::function<void(Connection&)> prepare) {
  DatabaseOptions options;
  options.prepare = std::move(prepare);
  return std::make_unique<Database>(std::move(path), std::move(options));
}

std::unique_ptr<Database> Database::open(std::string path, DatabaseOptions options) {
  return std::make_unique<Database>(std::move(path), std::move(options));
}

Database::~Database() = default;

Task<int> Database::execute(std::string sql, Params params) {
  return run([sql = std::move(sql), params = std::move(params)](Connection& c) { return c.execute(sql, params); });
}

Task<std::vector<Row>> Database::query(std::string sql, Params params) {
  return run([sql = std::move(sql), params = std::move(params)](Connection& c) { return c.query(sql, params); });
}

Task<std::optional<Row>> Database::queryOne(std::string sql, Params params) {
  return run([sql = std::move(sql), params = std::move(params)](Connection& c) { return c.queryOne(sql, params); });
}

Task<DbValue> Database::scalar(std::string sql, Params params) {
  return run([sql = std::move(sql), params = std::move(params)](Connection& c) { return c.scalar(sql, params); });
}

Task<void> Database::ready() {
  return run([](Connection&) {});
}

Task<void> Database::close() {
  return submit<void>(
      worker_, [](Connection& c) { c.close(); }, true);
}

}  // namespace fw
