import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { fileURLToPath } from 'node:url';
import { pdfjsAssets } from '../../plugins/pdfjsAssets.ts';

// Builds the components page the browser tests load; it never goes into the shipped dist/.
export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: './',
  plugins: [react(), tailwindcss(), pdfjsAssets()],
  build: {
    outDir: fileURLToPath(new URL('../.build/components-page', import.meta.url)),
    emptyOutDir: true,
    target: 'es2022',
  },
  logLevel: 'warn',
});
