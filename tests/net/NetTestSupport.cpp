#include "NetTestSupport.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef NET_TEST_SMTP_SCRIPT
#error "NET_TEST_SMTP_SCRIPT must name tests/net/smtp_server.py"
#endif

namespace nettest {

namespace {

// The tests talk to 127.0.0.1 only: a proxy of the machine's environment must
// not come between (tests that want one set it themselves).
[[maybe_unused]] const bool kProxyFree = [] {
  for (const char* name :
       {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
    unsetenv(name);
  return true;
}();

std::vector<char*> ArgvOf(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the child: output to the log, death with the parent, then the program.
[[noreturn]] void ExecChild(const std::vector<std::string>& argv, const fs::path& log, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd >= 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, STDIN_FILENO);
  std::vector<char*> args = ArgvOf(argv);
  execvp(args[0], args.data());
  _exit(127);
}

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& log) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) ExecChild(argv, log, parent);
  return pid;
}

bool PortAccepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) out.push_back(field);
  return out;
}

ReceivedMail ReadMail(const fs::path& folder) {
  ReceivedMail mail;
  mail.folder = folder;
  mail.raw = ReadFile(folder / "message.eml");
  std::istringstream envelope(ReadFile(folder / "envelope.txt"));
  for (std::string line; std::getline(envelope, line);) {
    const auto f = SplitTabs(line);
    if (f.size() < 2) continue;
    if (f[0] == "mail_from") mail.mailFrom = f[1];
    if (f[0] == "rcpt") mail.recipients.push_back(f[1]);
    if (f[0] == "auth") mail.authUser = f[1];
  }
  std::istringstream summary(ReadFile(folder / "summary.txt"));
  for (std::string line; std::getline(summary, line);) {
    const auto f = SplitTabs(line);
    if (f.empty()) continue;
    if (f[0].rfind("header.", 0) == 0 && f.size() >= 2) mail.headers[f[0].substr(7)] = f[1];
    if (f[0] == "defect" && f.size() >= 2) mail.defects.push_back(f[1]);
    if (f[0] == "part" && f.size() >= 7)
      mail.parts.push_back({std::stoi(f[1]), f[2], f[3], f[4], f[5], f[6]});
  }
  return mail;
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cobranca-net-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> ListFolder(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

int Run(const std::vector<std::string>& argv, const fs::path& log) {
  const pid_t pid = Spawn(argv, log);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const fs::path& log)
    : pid_(Spawn(argv, log)) {}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

void ChildProcess::Stop() {
  if (!Running()) return;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 250; ++i) {  // up to 5 s for a clean stop
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

TestPki MakeTestPki(const fs::path& folder) {
  TestPki pki{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  const fs::path log = folder / "openssl.log";
  const std::string curve = "ec_paramgen_curve:prime256v1";
  WriteFile(folder / "server.ext",
            "subjectAltName=DNS:localhost,IP:127.0.0.1\n"
            "basicConstraints=CA:FALSE\n"
            "keyUsage=critical,digitalSignature\n"
            "extendedKeyUsage=serverAuth\n"
            "subjectKeyIdentifier=hash\n"
            "authorityKeyIdentifier=keyid,issuer\n");
  const std::vector<std::vector<std::string>> steps = {
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout",
       (folder / "ca.key").string(), "-out", pki.caCert.string(), "-days", "2", "-subj",
       "/CN=Cobranca Test CA"},
      {"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout",
       pki.serverKey.string(), "-out", (folder / "server.csr").string(), "-subj", "/CN=localhost"},
      {"openssl", "x509", "-req", "-in", (folder / "server.csr").string(), "-CA", pki.caCert.string(),
       "-CAkey", (folder / "ca.key").string(), "-CAcreateserial", "-out", pki.serverCert.string(), "-days",
       "2", "-extfile", (folder / "server.ext").string()},
  };
  for (const auto& step : steps)
    if (Run(step, log) != 0) throw std::runtime_error("openssl failed: " + ReadFile(log));
  return pki;
}

std::string ReceivedMail::PartBytes(int index) const {
  return ReadFile(folder / ("part-" + std::to_string(index) + ".bin"));
}

SmtpTestServer::SmtpTestServer(const fs::path& workDir, const SmtpServerOptions& options)
    : out_(workDir / "received") {
  fs::create_directories(out_);
  const fs::path portFile = workDir / "smtp.port";
  std::vector<std::string> argv = {"/usr/bin/python3", NET_TEST_SMTP_SCRIPT, "--out",         out_.string(),
                                   "--port-file",      portFile.string(),    "--max-seconds", "300"};
  if (!options.cert.empty()) {
    argv.insert(argv.end(), {"--tls-cert", options.cert.string(), "--tls-key", options.key.string()});
    if (options.implicitTls) argv.push_back("--implicit-tls");
  }
  if (!options.user.empty())
    argv.insert(argv.end(), {"--user", options.user, "--password", options.password});
  const fs::path log = workDir / "smtp.log";
  process_ = std::make_unique<ChildProcess>(argv, log);

  for (int i = 0; i < 1500 && !fs::exists(portFile); ++i) {  // up to 30 s on a busy machine
    if (!process_->Running()) throw std::runtime_error("SMTP test server ended: " + ReadFile(log));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!fs::exists(portFile)) throw std::runtime_error("SMTP test server did not start: " + ReadFile(log));
  port_ = std::stoi(ReadFile(portFile));
  for (int i = 0; i < 500 && !PortAccepts(port_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!PortAccepts(port_)) throw std::runtime_error("SMTP test server does not accept connections");
}

std::vector<ReceivedMail> SmtpTestServer::Messages() const {
  std::vector<ReceivedMail> mails;
  for (const std::string& name : ListFolder(out_))
    if (name.rfind("msg", 0) == 0) mails.push_back(ReadMail(out_ / name));
  return mails;
}

}  // namespace nettest
