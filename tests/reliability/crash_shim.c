/* Stops the program at an exact point of its file work, as a power cut or a kill would.
 *
 * Loaded with LD_PRELOAD into the unchanged program. It counts the calls that change
 * files in the working folder: write, pwrite, ftruncate, fsync and fdatasync on a plain
 * file of that folder, and rename and unlink of a bare name. When the count reaches
 * QUELVARO_STOP_AT, the process sends itself SIGKILL before that call runs.
 * QUELVARO_STOP_LOG names a file (outside the working folder) that gets one line per
 * counted call: its number, the call and the file name. Nothing else changes. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

static long counted = 0;
static long stop_at = 0;
static int log_fd = -1;
static ssize_t (*real_write)(int, const void*, size_t);

__attribute__((constructor)) static void start(void) {
  const char* at = getenv("QUELVARO_STOP_AT");
  if (at && *at) stop_at = strtol(at, NULL, 10);
  real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  const char* log = getenv("QUELVARO_STOP_LOG");
  if (log && *log) log_fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/* The name of a plain file of the working folder that fd stands for, or NULL. */
static const char* FolderFile(int fd, char* name, size_t size) {
  struct stat st;
  if (fd < 0 || fd == log_fd || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return NULL;
  char link[64], path[PATH_MAX], cwd[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0 || !getcwd(cwd, sizeof cwd)) return NULL;
  path[n] = '\0';
  size_t c = strlen(cwd);
  if (strncmp(path, cwd, c) != 0 || path[c] != '/' || strchr(path + c + 1, '/')) return NULL;
  snprintf(name, size, "%s", path + c + 1);
  return name;
}

/* Whether fd is the working folder itself. */
static int WorkingFolder(int fd) {
  struct stat st, cwd;
  return fd >= 0 && fd != log_fd && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && stat(".", &cwd) == 0 &&
         st.st_dev == cwd.st_dev && st.st_ino == cwd.st_ino;
}

static int BareName(const char* path) { return path && *path && !strchr(path, '/'); }

static void Count(const char* call, const char* file) {
  int saved = errno;
  ++counted;
  if (log_fd >= 0 && real_write) {
    char line[PATH_MAX + 64];
    int n = snprintf(line, sizeof line, "%ld %s %s\n", counted, call, file);
    if (n > 0) (void)real_write(log_fd, line, (size_t)n);
  }
  if (stop_at > 0 && counted == stop_at) {
    kill(getpid(), SIGKILL);
    pause();
  }
  errno = saved;
}

#define REAL(name)               \
  static __typeof__(&name) real; \
  if (!real) real = (__typeof__(&name))dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t count) {
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("write", name);
  return real_write(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  REAL(pwrite);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("pwrite", name);
  return real(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
  REAL(pwrite64);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("pwrite", name);
  return real(fd, buf, count, offset);
}

int ftruncate(int fd, off_t length) {
  REAL(ftruncate);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("ftruncate", name);
  return real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
  REAL(ftruncate64);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("ftruncate", name);
  return real(fd, length);
}

int fsync(int fd) {
  REAL(fsync);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) {
    Count("fsync", name);
  } else if (WorkingFolder(fd)) {
    Count("fsync", ".");
  }
  return real(fd);
}

int fdatasync(int fd) {
  REAL(fdatasync);
  char name[PATH_MAX];
  if (FolderFile(fd, name, sizeof name)) Count("fdatasync", name);
  return real(fd);
}

int rename(const char* from, const char* to) {
  REAL(rename);
  if (BareName(from) && BareName(to)) Count("rename", to);
  return real(from, to);
}

int unlink(const char* path) {
  REAL(unlink);
  if (BareName(path)) Count("unlink", path);
  return real(path);
}
