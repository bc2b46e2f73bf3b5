/* SPDX-License-Identifier: BSD-3-Clause */
/*
 * A QEMU TCG plugin that counts the guest instructions a qemu-user run executes and reports the
 * running total whenever the guest makes a marker system call, so a driver can count exactly the
 * code between two markers. Built with the host C compiler alone (no QEMU headers):
 *
 *   cc -O2 -shared -fPIC -o libicount.so icount_plugin.c
 *   qemu-aarch64 -plugin ./libicount.so,out=counts.txt[,marker=4000] ./driver
 *
 * Marker: system call number `marker` (default 4000: no system call on arm or aarch64 Linux, so
 * qemu answers ENOSYS and the guest goes on). Its first argument is a tag. Lines written to
 * `out` (default stderr):
 *   mark TAG INSNS SIMD    at each marker: instructions so far, and how many were SIMD or FP
 *   total INSNS SIMD       at exit
 *
 * Counting: when a block is translated, an inline "add n" of its instruction count is attached
 * to its start, so nothing is called per instruction. A system call ends its block, so at a
 * marker the total holds every instruction up to and including the marker's own svc. Blocks
 * left early by a fault would be overcounted; the drivers measured this way do not fault.
 *
 * SIMD/FP: on AArch64 the encodings with bits 27..26 = 11 (SIMD and FP data processing, and
 * loads and stores of SIMD and FP registers); on 32-bit ARM (ARM or Thumb state) those whose
 * disassembly starts with "v" (every NEON and VFP mnemonic does).
 *
 * The declarations below are the part of QEMU's plugin C interface (API version 1, QEMU 4.2 to
 * 8.x) this file uses; QEMU resolves them from its own executable when it loads the plugin.
 */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
typedef struct {
  const char* target_name;
  struct {
    int min;
    int cur;
  } version;
  bool system_emulation;
  union {
    struct {
      int smp_vcpus;
      int max_vcpus;
    } system;
  };
} qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*tb_trans_cb)(qemu_plugin_id_t, struct qemu_plugin_tb*);
typedef void (*syscall_cb)(qemu_plugin_id_t, unsigned int, int64_t, uint64_t, uint64_t, uint64_t,
                           uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);
typedef void (*udata_cb)(qemu_plugin_id_t, void*);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t, tb_trans_cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb*, enum qemu_plugin_op, void*,
                                              uint64_t);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t, syscall_cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t, udata_cb, void*);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb*);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb*, size_t);
const void* qemu_plugin_insn_data(const struct qemu_plugin_insn*);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn*);
char* qemu_plugin_insn_disas(const struct qemu_plugin_insn*);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

static uint64_t insns;  /* every guest instruction executed so far */
static uint64_t simd;   /* of which SIMD or FP */
static FILE* out;
static int64_t marker = 4000;
static bool aarch64;

static bool IsSimd(const struct qemu_plugin_insn* insn) {
  if (aarch64) {
    uint32_t word = 0;
    if (qemu_plugin_insn_size(insn) != 4) return false;
    memcpy(&word, qemu_plugin_insn_data(insn), 4);
    return ((word >> 26) & 3) == 3;
  }
  char* text = qemu_plugin_insn_disas(insn);
  if (text == NULL) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const bool v = *p == 'v';
  free(text);
  return v;
}

static void OnTranslate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  const size_t n = qemu_plugin_tb_n_insns(tb);
  size_t vector = 0;
  for (size_t i = 0; i < n; ++i) vector += IsSimd(qemu_plugin_tb_get_insn(tb, i));
  qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &insns, n);
  if (vector != 0)
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &simd, vector);
}

static void OnSyscall(qemu_plugin_id_t id, unsigned int vcpu, int64_t num, uint64_t a1,
                      uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6,
                      uint64_t a7, uint64_t a8) {
  (void)id, (void)vcpu, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
  if (num != marker) return;
  fprintf(out, "mark %llu %llu %llu\n", (unsigned long long)a1, (unsigned long long)insns,
          (unsigned long long)simd);
  fflush(out);
}

static void OnExit(qemu_plugin_id_t id, void* data) {
  (void)id, (void)data;
  fprintf(out, "total %llu %llu\n", (unsigned long long)insns, (unsigned long long)simd);
  fflush(out);
  if (out != stderr) fclose(out);
}

__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id,
                                                               const qemu_info_t* info, int argc,
                                                               char** argv) {
  out = stderr;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0) {
      out = fopen(argv[i] + 4, "w");
      if (out == NULL) {
        fprintf(stderr, "icount plugin: cannot open %s\n", argv[i] + 4);
        return -1;
      }
    } else if (strncmp(argv[i], "marker=", 7) == 0) {
      marker = strtoll(argv[i] + 7, NULL, 10);
    } else {
      fprintf(stderr, "icount plugin: unknown argument %s (out=FILE, marker=NR)\n", argv[i]);
      return -1;
    }
  }
  aarch64 = info->target_name != NULL && strcmp(info->target_name, "aarch64") == 0;
  qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslate);
  qemu_plugin_register_vcpu_syscall_cb(id, OnSyscall);
  qemu_plugin_register_atexit_cb(id, OnExit, NULL);
  return 0;
}
